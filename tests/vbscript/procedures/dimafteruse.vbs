' A Dim in a procedure declares its local for the whole procedure, also where the name is used
' before the Dim: the global keeps its value.
Dim x : x = 1
Sub S
  x = 2 : Dim x
  WScript.Echo "local", x
End Sub
S : WScript.Echo "global", x
Function F()
  If True Then
    y = "set before"
  End If
  Dim y, z(2)
  z(2) = y
  F = z(2)
End Function
y = "global y"
WScript.Echo F(), y
