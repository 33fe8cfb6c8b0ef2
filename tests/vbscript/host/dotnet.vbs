' The .NET collections, StringBuilder and Random, and .NET's exceptions as COM errors
Function Show(items)
  Dim s, x : s = ""
  For Each x In items : s = s & "[" & x & "]" : Next
  Show = s
End Function
Set list = CreateObject("System.Collections.ArrayList")
WScript.Echo list.Add("pear"), list.Add(10), list.Add(2.5)
list.Insert 0, "apple" : list(1) = "Pear"
WScript.Echo list.Count, list(0), list.Item(1), list.Contains(10), list.Contains(10.0), list.Contains("pear"), list.IndexOf(2.5)
list.Remove "apple" : list.RemoveAt 0 : list.Remove "absent"
WScript.Echo Show(list), TypeName(list), TypeName(list.ToArray), UBound(list.ToArray)
list.Clear
For Each w In Array("banana", "Apple", "apple", "Äpfel", "cherry", "_x", "b")
  list.Add w
Next
list.Sort : WScript.Echo Show(list)
list.Reverse : WScript.Echo Show(list)
Set nums = CreateObject("System.Collections.ArrayList")
For Each n In Array(10, 9.5, -3, 100000, CByte(7), 2) : nums.Add n : Next
nums.Sort : WScript.Echo Show(nums), nums.LastIndexOf(2)
On Error Resume Next
x = list(99) : WScript.Echo "index", Hex(Err.Number), Err.Source, Err.Description : Err.Clear
list.Insert -1, "x" : WScript.Echo "insert", Hex(Err.Number) : Err.Clear
nums.Add "text" : nums.Sort : WScript.Echo "mixed sort", Hex(Err.Number) : Err.Clear
On Error GoTo 0
Set st = CreateObject("System.Collections.Stack")
st.Push 1 : st.Push "two" : st.Push 3
WScript.Echo st.Count, st.Peek, st.Pop, st.Count, Show(st), Join(st.ToArray, ","), st.Contains("two")
Set q = CreateObject("System.Collections.Queue")
q.Enqueue "a" : q.Enqueue "b" : q.Enqueue "c"
WScript.Echo q.Dequeue, q.Peek, q.Count, Show(q), Join(q.ToArray, ",")
On Error Resume Next
st.Clear : x = st.Pop : WScript.Echo "empty stack", Hex(Err.Number), Err.Description : Err.Clear
x = q.Dequeue : x = q.Dequeue : x = q.Dequeue : WScript.Echo "empty queue", Hex(Err.Number), Err.Description : Err.Clear
On Error GoTo 0
Set h = CreateObject("System.Collections.Hashtable")
h.Add "one", 1 : h.Add 2, "two" : h("three") = 3 : h("one") = "uno"
WScript.Echo h.Count, h("one"), h(2), h(2.0), IsEmpty(h("missing")), h.ContainsKey("three"), h.ContainsValue(3), h.Contains("x")
For Each e In h : WScript.Echo "entry", e.Key, e.Value : Next
WScript.Echo Show(h.Keys), Show(h.Values), h.Keys.Count
h.Remove "one" : h.Remove "absent" : WScript.Echo h.Count
Set many = CreateObject("System.Collections.Hashtable")
For i = 1 To 100 : many.Add "k" & i, i : Next
For i = 1 To 97 : many.Remove "k" & i : Next ' the removed entries' room is taken back on the way
many("k5") = 5 : WScript.Echo many.Count, Show(many.Keys), many("k99"), many.ContainsKey("k50"), many.Clone.Count
On Error Resume Next
h.Add 2, "again" : WScript.Echo "duplicate", Hex(Err.Number), Err.Description : Err.Clear
h.Add Empty, 1 : WScript.Echo "null key", Hex(Err.Number) : Err.Clear
On Error GoTo 0
Set sl = CreateObject("System.Collections.SortedList")
sl.Add "pear", 3 : sl.Add "Apple", 1 : sl.Add "banana", 2 : sl("cherry") = 4
WScript.Echo sl.Count, sl.GetKey(0), sl.GetByIndex(0), sl.GetKey(3), sl("banana"), sl.IndexOfKey("pear"), sl.ContainsKey("Pear")
For Each e In sl : WScript.Echo "sorted", e.Key, e.Value : Next
WScript.Echo Show(sl.Keys), Show(sl.GetValueList)
sl.Remove "Apple" : sl.RemoveAt 0 : WScript.Echo Show(sl.Keys)
On Error Resume Next
x = sl.GetByIndex(5) : WScript.Echo "sorted index", Hex(Err.Number) : Err.Clear
sl.Add "pear", 9 : WScript.Echo "sorted duplicate", Hex(Err.Number) : Err.Clear
sl.Add 5, "number among texts" : WScript.Echo "sorted mixed", Hex(Err.Number) : Err.Clear
On Error GoTo 0
Set sb = CreateObject("System.Text.StringBuilder")
sb.Append "Hello" : sb.Append_3 ", " : sb.Append("world").Append("!")
sb.AppendFormat "|{0}|{1,5}|{1,-5}|{2:F2}|{3:N0}|{4:D4}|{5:X}|{{}}", "a", "b", 3.14159, 1234567, 42, 255
sb.AppendFormat_4 "|{0:0.00}|{1:#,##0}|{2:P1}", 2.5, 9876.5, 0.256
WScript.Echo sb.ToString, sb.Length
sb.Length = 5 : sb.Insert 0, ">> " : sb.Replace "l", "L" : WScript.Echo sb.ToString, sb.ToString_2(3, 4)
sb.Remove 0, 3 : sb.AppendLine "." : WScript.Echo Replace(sb.ToString, vbCrLf, "\r\n"), TypeName(sb)
On Error Resume Next
sb.AppendFormat "{1}", "only one" : WScript.Echo "format", Hex(Err.Number) : Err.Clear
sb.Insert 100, "x" : WScript.Echo "sb insert", Hex(Err.Number) : Err.Clear
sb.AppendFormat "{0:D}", 1E+300 : WScript.Echo "D of a huge number", Hex(Err.Number) : Err.Clear
Set wide = CreateObject("System.Text.StringBuilder")
wide.AppendFormat "{0:0." & String(2000, "0") & "}|{1:F99}", 1.5, -1E+308 ' longer than any fixed buffer
WScript.Echo "long formats", Err.Number, wide.Length
On Error GoTo 0
Set r = CreateObject("System.Random")
ok = True
For i = 1 To 1000
  a = r.Next_2(6) : b = r.Next_3(10, 20) : c = r.NextDouble : d = r.Next
  If a < 0 Or a > 5 Or b < 10 Or b > 19 Or c < 0 Or c >= 1 Or d < 0 Then ok = False
Next
WScript.Echo ok, r.Next_3(4, 4), TypeName(r.Next)
On Error Resume Next
x = r.Next_3(5, 1) : WScript.Echo "random", Hex(Err.Number) : Err.Clear
