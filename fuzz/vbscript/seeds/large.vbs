' sizes at and past the limits; every failure is an error the script goes on after
On Error Resume Next
ReDim a(2147483647)
ReDim a(65535)
ReDim Preserve a(131071)
n = 1
Do
  n = n * 2
  ReDim Preserve b(n)
  If Err.Number <> 0 Then Exit Do
Loop
Err.Clear
s = "ab"
Do While Err.Number = 0 : s = s & s : Loop
Err.Clear
t = Replace(Space(4000), " ", "abcdefgh")
u = String(8000, "x") & String(8000, "y")
Set d = CreateObject("Scripting.Dictionary")
For i = 1 To 50000
  d.Add i, Space(i Mod 100)
  If Err.Number <> 0 Then Exit For
Next
k = d.Keys : v = d.Items
j = Join(k, ",")
parts = Split(j, ",")
Dim f(100, 100)
ReDim m(255, 255)
