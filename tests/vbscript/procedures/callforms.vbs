' Call statements whose arguments start with a parenthesis, parenthesised callees, and a call of
' an object's default member through a variable.
Sub S(n) : WScript.Echo "S", n : End Sub
Sub S2(a, b) : WScript.Echo "S2", a, b : End Sub
S(10 \ 2) + 1
S2(2) * 3, 4
S (3) & "x"
WScript.StdOut.Write("a") & "b" & vbCrLf
Class K
  Sub M(a, b) : WScript.Echo "M", a, b : End Sub
  Function Twice(n) : Twice = 2 * n : End Function
End Class
Dim objs(1)
Set objs(0) = New K
objs(0).M (2) * 8, 7
objs(0).M(1) + 1, 2
Call (New K).M(3, 4)
Sub F(v) : WScript.Echo "F", v : End Sub
x = 3
Call (((F))) ((x))
Call (F)(x + 1)
Function G(a) : G = a + 1 : End Function
y = (G)(1)
WScript.Echo y, ((G))(2), (New K).Twice(5)
Class E
  Public Default Function Value() : Value = "default" : End Function
End Class
Set z = New E
WScript.Echo z()
z()
Sub NoArgs : WScript.Echo "no arguments" : End Sub
NoArgs()
WScript.Echo (1) = 1
WScript.Echo (2) = 1, "a comparison passed"
