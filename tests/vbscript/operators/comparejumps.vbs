' Every comparison of two Integers or Longs in every form that jumps: against a written number, a
' variable or an expression, as an If (jump when false), a Do While and a Do Until (jump when true),
' each for less, equal and greater; a line of 1s and 0s per comparison. The forms are written once
' and compiled for each operator.
forms = "r = ""@:"" : b = 0 : c = 100000" & vbLf & _
  "For Each a In Array(-1, 0, 1)" & vbLf & _
  "  If a @ 0 Then r = r & 1 Else r = r & 0" & vbLf & _
  "  If a @ b Then r = r & 1 Else r = r & 0" & vbLf & _
  "  If (a + 0) @ 0 Then r = r & 1 Else r = r & 0" & vbLf & _
  "  If (a + c) @ (b + c) Then r = r & 1 Else r = r & 0" & vbLf & _
  "  n = 0 : Do While a @ 0 And n < 1 : n = n + 1 : Loop : r = r & n" & vbLf & _
  "  n = 0 : Do Until a @ b Or n > 0 : n = n + 1 : Loop : r = r & n & "" """ & vbLf & _
  "Next" & vbLf & _
  "WScript.Echo r"
For Each op In Array("=", "<>", "<", "<=", ">", ">=")
  Execute Replace(forms, "@", op)
Next
