' A call's frame starts at its arguments on the caller's operand stack: what the caller has pushed
' before them stays, the result takes the first argument's place, and every slot is let go in order
Class Tracked
  Public Name
  Private Sub Class_Terminate() : WScript.Echo "terminate " & Name : End Sub
End Class
Function Make(n) : Set Make = New Tracked : Make.Name = n : End Function

' Parameters, then the result, then locals go at the return, in slot order; the result lives on
Function Keep(p, q)
  Dim loc : Set loc = Make("local")
  Set Keep = Make("result")
End Function
Set r = Keep(Make("first"), Make("second"))
WScript.Echo "kept " & r.Name
Set r = Nothing
Call Keep(Make("first unwanted"), Make("second unwanted"))
WScript.Echo "after the unwanted result"

' Mixed ByVal and ByRef parameters, with and without fixed-array locals
Sub Mixed(ByVal a, b, ByVal c)
  a = a & "+" : b = b & "+" : c = c & "+"
  WScript.Echo "inside", a, b, c
End Sub
x = "x" : y = "y" : z = "z"
Mixed x, y, z : WScript.Echo "outside", x, y, z
Function WithTable(n, ByVal m)
  Dim t(2)
  t(0) = n : t(1) = m : n = n + 1 : m = m + 1
  If n < 4 Then WithTable = WithTable(n, m) & "," & Join(t, "") Else WithTable = Join(t, "")
End Function
n = 1 : m = 10 : WScript.Echo "fixed local each call", WithTable(n, m), n, m

' Arrays as arguments: a fixed array passed ByVal, or as the result of a call, arrives dynamic
Dim fixed(1) : fixed(0) = "f0"
Sub GrowVal(ByVal v) : ReDim Preserve v(3) : WScript.Echo "grown copy", UBound(v), v(0) : End Sub
Sub GrowRef(v) : ReDim Preserve v(3) : End Sub
Function Pair() : Dim p(1) : p(0) = "p0" : Pair = p : End Function
Function Grow(v) : ReDim Preserve v(2) : Grow = UBound(v) : End Function
GrowVal fixed : WScript.Echo "fixed unchanged", UBound(fixed)
On Error Resume Next
GrowRef fixed : WScript.Echo "fixed by reference", Err.Number : Err.Clear
On Error GoTo 0
WScript.Echo "call result grows", Grow(Pair())

' Operands below the arguments survive the call, also one that fails and is resumed after
Function Twice(v) : Twice = v * 2 : End Function
Function Fails(v) : Fails = Twice(v) / 0 : End Function
Function NoArgs() : NoArgs = "no args" : End Function
WScript.Echo "pending", 1 + Twice(2) * (3 + Twice(4)), "x" & Twice(Twice(5)) & "y"
On Error Resume Next
WScript.Echo "before", Fails(1), "after"
WScript.Echo "resumed", Err.Number, Twice(21), NoArgs : Err.Clear
s = "a" & Fails(2)
WScript.Echo "resumed again", Err.Number, IsEmpty(s), NoArgs & Twice(1) : Err.Clear
On Error GoTo 0

' A call whose arguments are too few or too many leaves the operands as they were
On Error Resume Next
WScript.Echo "count", Twice(1, 2), Err.Number : Err.Clear
q = 5 : q = Twice() : WScript.Echo "count again", Err.Number, q : Err.Clear
On Error GoTo 0
WScript.Echo "end"
