' A variable read straight before a comparison, an index or arithmetic, holding values of every
' kind: numbers take the short way, everything else (texts, Empty, Null, Doubles, objects, a
' function's name, a missing element) must give what the general operators give.
Function Three()
  Three = 3
End Function

Sub Compare(x, y)
  Dim r
  r = ""
  If x < 2 Then r = r & "<2 " Else r = r & ">=2 "
  If x = y Then r = r & "= " Else r = r & "<> "
  If y >= x Then r = r & ">= " Else r = r & "< "
  WScript.Echo TypeName(x), TypeName(y), r
End Sub

For Each pair In Array(Array(1, 1), Array(1, 40000), Array(70000, 1), Array(1.5, 2), _
                       Array(Empty, 0), Array(True, -1), Array(CByte(3), 2.5))
  Compare pair(0), pair(1)
Next

' the same with globals
g = 1 : h = "1"
If g < 2 Then WScript.Echo "g < 2"
n = Null
If n < 2 Then WScript.Echo "Null < 2" Else WScript.Echo "Null not < 2"
If g = n Then WScript.Echo "= Null" Else WScript.Echo "not = Null"

' a function's name read as a value calls it
If Three < 4 Then WScript.Echo "Three < 4"
WScript.Echo Three + 1, 10 - Three, Three * Three

' arithmetic: overflow moves up a type, texts and Empty convert, Null propagates
Dim a(3)
a(0) = 5 : a(1) = 7 : a(2) = "x" : a(3) = 2
i = 32767 : j = 1 : k = 2147483647 : s = "4" : e = Empty : d = 0.5
WScript.Echo TypeName(i + j), i + j, TypeName(k + j), k + j, TypeName(-32768 - j), -32768 - j
WScript.Echo 3 * i, TypeName(3 * i), 2 + s, TypeName(2 + s), 1 + e, TypeName(1 - e), 1 + d
WScript.Echo IsNull(1 + n), TypeName(j * k), j * k * 2

' indexing a global array with a variable
WScript.Echo a(j), a(j - 1) + a(j), a(a(3)), a(d + d), a(s - 1)
On Error Resume Next
x = a(i)
WScript.Echo Err.Number, Err.Description : Err.Clear
x = a(h)
WScript.Echo Err.Number, x : Err.Clear
x = a(n)
WScript.Echo Err.Number, Err.Description : Err.Clear
x = a(2) + j
WScript.Echo Err.Number, Err.Description : Err.Clear
On Error GoTo 0
b = 7
x = b(j)
WScript.Echo "not reached"
