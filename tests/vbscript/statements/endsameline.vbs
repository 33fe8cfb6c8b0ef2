' End Sub, End Function, End Property, End If and End Class right after a statement on the same
' line, and a procedure's first statement on the line of its header.
Sub S
  WScript.Echo "in S" End Sub
S
Sub P(s) WScript.Echo s : End Sub
P "after the header"
Function Twice(n) Twice = n * 2 End Function
WScript.Echo Twice(4)
Sub Mark() marked = True End Sub
Mark
If False Then
  x = 1
Else x = 3 End If
WScript.Echo x
Class C
  Public v End Class
Class D
  Private m
  Public Property Get V() V = m End Property
  Public Property Let V(n) m = n End Property
End Class
Set dd = New D : dd.V = 7 : WScript.Echo dd.V
Sub UsesLater() : WScript.Echo later : End Sub
Dim later : later = "a global declared after a procedure closed on its line"
UsesLater
