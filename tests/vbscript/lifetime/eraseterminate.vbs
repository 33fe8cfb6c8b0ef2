' A Class_Terminate run by letting go of an array's last element while the array itself goes (Erase
' of a dynamic array, an array variable cleared by the end of a call) finds the variable already
' empty, never the array being freed.
Class T
  Public name
  Sub Class_Terminate()
    On Error Resume Next
    v = a(1)
    WScript.Echo name & ": a(1) " & Err.Number & ", " & TypeName(a)
    Err.Clear
    a(0) = 5
    WScript.Echo name & ": a(0) = 5 " & Err.Number
  End Sub
End Class
ReDim a(3)
Set a(1) = New T : a(1).name = "erase"
Erase a
WScript.Echo "after Erase:", TypeName(a)
Sub Local()
  Dim b(2)
  Set b(2) = New T : b(2).name = "local"
  a = b
End Sub
Local
a(2).name = "copy"
a = Empty
WScript.Echo "end:", TypeName(a)
