' ReDim Preserve that drops objects: their Class_Terminate already sees the array's new bounds,
' read and written by constant index, by variable and from inside a procedure.
Class T
  Public i
  Sub Class_Terminate()
    On Error Resume Next
    Dim k, v
    k = 50
    v = a(50)
    WScript.Echo "term " & i & ": ubound " & UBound(a) & ", a(50) " & Err.Number
    Err.Clear
    v = a(k)
    WScript.Echo "  a(k) " & Err.Number
    Err.Clear
    a(k) = 1
    WScript.Echo "  a(k) = 1 " & Err.Number
    Err.Clear
    Poke
    WScript.Echo "  Poke " & Err.Number
  End Sub
End Class
Sub Poke()
  Dim j
  j = 60
  a(j) = a(j - 10)
End Sub
Dim a, k
ReDim a(100)
For k = 2 To 3
  Set a(k) = New T
  a(k).i = k
Next
ReDim Preserve a(1)
WScript.Echo "after: ubound " & UBound(a)
ReDim Preserve a(70)
Set a(60) = New T
a(60).i = 60
ReDim Preserve a(6)
WScript.Echo "after: ubound " & UBound(a)
