' On Error Resume Next inside compound statements: it goes on with the statement after the one that
' failed, never into another branch; a For whose header failed runs its body once and stops at
' its Next with error 92, a Select whose header failed runs no case.
On Error Resume Next
If True Then
  x = 1 / 0
Else
  WScript.Echo "Else ran"
End If
If True Then y = 1 / 0 Else WScript.Echo "one-line Else ran"
If False Then
ElseIf True Then
  x = 1 / 0
Else
  WScript.Echo "Else after ElseIf ran"
End If
Select Case 1 / 0
  Case Empty : WScript.Echo "case Empty"
  Case Else : WScript.Echo "case else"
End Select
Select Case 2
  Case 2 : x = 1 / 0
  Case Else : WScript.Echo "the next case ran"
End Select
WScript.Echo "branches", Err.Number
x = 0 : While x < 2 : x = x + 1 : y = 1 / 0 : Wend
WScript.Echo "while", x
Err.Clear
x = 7
For x = 100 To 1 / 0
  WScript.Echo "body, x is", x, Err.Number
Next
WScript.Echo "after To 1/0", x, Err.Number
Err.Clear
n = 0
For i = 1 To 3 Step 1 / 0
  n = n + 1
  If n > 3 Then Exit For
Next
WScript.Echo "after Step 1/0", n, Err.Number, "[" & i & "]"
Sub InProcedure
  On Error Resume Next
  Dim k, m : m = 0
  For k = "a" To 3 : m = m + 1 : If m > 3 Then Exit For
  Next
  WScript.Echo "local counter", m, Err.Number
End Sub
InProcedure
Class Counter
  Public c, runs
  Sub Run
    On Error Resume Next
    runs = 0
    For c = 1 To Null : runs = runs + 1 : If runs > 3 Then Exit For
    Next
    WScript.Echo "field counter", runs, Err.Number
  End Sub
End Class
Set ctr = New Counter : ctr.Run
Err.Clear
n = 0
For i = 1 To 3 : n = n + 1 : i = "text" : If n > 3 Then Exit For
Next
WScript.Echo "counter made text", n, Err.Number
Err.Clear
For i = 1 To 2 : For j = 1 To 1 / 0 : Next : Next
WScript.Echo "nested", i, Err.Number
Err.Clear
With 42
  WScript.Echo "with body", Err.Number
End With
Err.Clear
With Nothing
End With
WScript.Echo "With Nothing", Err.Number
Class NullCounter
  Public c, runs
  Sub Run
    On Error Resume Next
    runs = 0
    For c = 1 To 3 : runs = runs + 1 : c = Null : If runs > 5 Then Exit For
    Next
    WScript.Echo "counter made Null", runs, Err.Number
  End Sub
End Class
Set nc = New NullCounter : nc.Run
