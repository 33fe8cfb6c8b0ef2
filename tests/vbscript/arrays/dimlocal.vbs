' A procedure's Dim too large to make is reported at the Dim, inside the procedure.
Sub P()
  x = 1
  Dim a(2147483647)
End Sub
WScript.Echo "before"
P
