' Adding a constant or a plain variable to a variable, and comparing with a small constant, follow
' the general rules whatever the operands hold.
Sub Show(label, v) : WScript.Echo label, v, TypeName(v) : End Sub

' x = x + constant and x = x - constant, through each kind of variable
g = 32767 : g = g + 1 : Show "global Integer overflow", g
g = 2147483647 : g = g + 1 : Show "global Long overflow", g
g = 1.5 : g = g - 2 : Show "global Double", g
g = "41" : g = g + 1 : Show "global text", g
g = Empty : g = g + 1 : Show "global Empty", g
g = Null : g = g + 1 : Show "global Null", g
g = True : g = g + 1 : Show "global Boolean", g
g = CByte(255) : g = g + 1 : Show "global Byte", g
g = 5 : g = g - 40000 : Show "global Long constant", g
Sub Locals()
  Dim k : k = CInt(-32768) : k = k - 1 : Show "local Integer overflow", k
  k = "x" : k = k & "y" : Show "local text", k
  Dim i, j : i = 7 : j = 8 : i = i + j : Show "local plus local", i
  i = 2147483647 : j = 1 : i = i + j : Show "local Long overflow", i
  j = 0.25 : i = 1 : i = i - j : Show "local Double", i
  i = 3 : i = i + i : Show "itself", i
End Sub
Locals

' the operand a global variable, a global function called without arguments
a = 10 : b = 20 : a = a + b : Show "global plus global", a
a = a - a : Show "global minus itself", a
Function Three() : Three = 3 : End Function
a = 1 : a = a + Three : Show "plus a function", a
d = 1E308 : On Error Resume Next
d = d + d : Show "overflow", Err.Number
On Error GoTo 0

' by-reference parameters write through; by-value ones do not
Sub Bump(n) : n = n + 1 : End Sub
Sub BumpCopy(ByVal n) : n = n + 1 : End Sub
Sub AddTo(n, m) : n = n + m : End Sub
c = 1 : Bump c : BumpCopy c : Show "by reference", c
AddTo c, c : Show "both by reference", c

' constants and procedures cannot be assigned
On Error Resume Next
Execute "Const K = 1 : K = K + 1" : Show "constant", Err.Number
Err.Clear
Three = Three + 1 : Show "function", Err.Number
Err.Clear
t = "a" : t = t - 1 : Show "type mismatch", Err.Number
Show "resumed after", t
On Error GoTo 0

' comparisons with a small constant, in conditions and loops
For Each v In Array(1, 2, 3, -1, 1.5, "2", "10", Empty, Null, True, 32767, 2147483647)
  r = ""
  If v < 2 Then r = r & "<"
  If v = 2 Then r = r & "="
  If v >= 2 Then r = r & ">="
  If Not (v <> 2) Then r = r & "!<>"
  WScript.Echo TypeName(v), r
Next
n = 0 : Do While n < 5 : n = n + 2 : Loop : Show "do while", n
n = 10 : Do Until n <= -3 : n = n - 4 : Loop : Show "do until", n
n = 0 : While n <> 7 : n = n + 1 : Wend : Show "while", n

' a variable plus or minus a constant, as a value
For Each v In Array(1, 32767, CInt(-32768), 2147483647, 1.5, "4", Empty, Null, True, CByte(3))
  g = v : WScript.Echo TypeName(g + 1), g + 1, g - 1, g - 70000, TypeName(g - 70000)
Next
Function Seven() : Seven = 7 : End Function
WScript.Echo Seven + 1, Seven - 1
Sub Shifted(p, ByVal q)
  Dim l : l = p
  WScript.Echo p + 1, q - 2, l + 3, TypeName(p + 32767), TypeName(l - 1)
End Sub
Shifted 5, 6
x = 32767 : Shifted x, x
s = "10" : Shifted s, s
