' Arrays larger than memory can hold raise Out of memory (7) where they are made, On Error catches
' it, and the engine goes on as before. Runs with its address space limited (arrays.limit).
On Error Resume Next
ReDim a(100000000)
WScript.Echo "ReDim:", Err.Number, Err.Description
Err.Clear
ReDim a(10)
a(10) = "fits"
WScript.Echo "after:", UBound(a), a(10)

ReDim b(0)
n = 1
Do
  n = n * 2
  ReDim Preserve b(n)
  If Err.Number <> 0 Then Exit Do
  b(n) = n
Loop
WScript.Echo "ReDim Preserve doubling:", Err.Number, "with", n \ 2 = UBound(b), b(UBound(b)) = n \ 2
Err.Clear
Erase b

Sub Local()
  Dim c(100000000)
  WScript.Echo "not reached"
End Sub
Local
WScript.Echo "Dim in a procedure:", Err.Number
Err.Clear

ReDim m(20000, 20000)
WScript.Echo "two dimensions:", Err.Number
Err.Clear

' many small arrays, each one fits, until memory is full
ReDim rows(5000000)
For i = 0 To 5000000
  rows(i) = Array(i, i, i, i, i, i, i, i)
  If Err.Number <> 0 Then Exit For
Next
failed = Err.Number ' memory is full here: the report waits until the rows are gone
Err.Clear
Erase rows
WScript.Echo "rows:", failed
x = Array(1, 2, 3)
WScript.Echo "and then:", Join(x, "+")
