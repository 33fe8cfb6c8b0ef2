' Texts larger than memory can hold raise Out of memory (7) or Out of string space (14), and the
' engine goes on. Runs with its address space limited (strings.limit).
On Error Resume Next
s = Replace(Space(100000000), " ", "abcdefgh")
WScript.Echo "Replace:", Err.Number, Len(s)
Err.Clear
s = "abcdefgh"
Do While Err.Number = 0
  s = s & s
Loop
WScript.Echo "doubling:", Err.Number, Len(s) >= 8
Err.Clear
s = Empty
parts = Split(String(100000000, ","), ",")
WScript.Echo "Split:", Err.Number
Err.Clear
t = String(50000000, "x")
j = Join(Array(t, t, t, t, t, t, t, t, t, t), t)
WScript.Echo "Join:", Err.Number
Err.Clear
t = Empty
Set re = New RegExp
re.Global = True
re.Pattern = "."
Set ms = re.Execute(String(30000000, "y"))
WScript.Echo "RegExp:", Err.Number
Err.Clear
Set ms = Nothing
WScript.Echo "and then:", UCase("done"), Len(Space(1000))
