' Array sizes at and past the limits: a count that cannot be held is Out of memory (7), a bound
' below -1 Subscript out of range (9), both at the statement that asked.
On Error Resume Next
Sub Try(label, upper)
  On Error Resume Next
  Err.Clear
  ReDim a(upper)
  If Err.Number = 0 Then
    WScript.Echo label, "->", UBound(a)
  Else
    WScript.Echo label, "->", Err.Number, Err.Description
  End If
End Sub
Try "2147483647", 2147483647
Try "2147483646", 2147483646
Try "&H7FFFFFFF", &H7FFFFFFF
Try "-1", -1
Try "-2", -2
Try "-2147483648", -2147483648
Try "10", 10
Err.Clear
ReDim b(65536, 65536)
WScript.Echo "two dimensions:", Err.Number
Err.Clear
ReDim b(2147483647, 2)
WScript.Echo "first of two:", Err.Number
Err.Clear
ReDim c(3)
ReDim Preserve c(2147483647)
WScript.Echo "Preserve:", Err.Number, UBound(c)
Err.Clear
Sub Local()
  WScript.Echo "not reached"
  Dim d(2147483647)
End Sub
Local
WScript.Echo "Dim in a procedure:", Err.Number
Err.Clear
Class Big
  Dim e(2147483647)
End Class
Set o = New Big
WScript.Echo "Dim in a class:", Err.Number, IsEmpty(o)
