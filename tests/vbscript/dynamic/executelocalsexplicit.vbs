' Under Option Explicit, a procedure's name that only a Dim run by Execute declares is undefined
' until that Dim runs, and a local of the procedure from then on, in every call anew.
Option Explicit
Sub S(run)
  On Error Resume Next
  Dim probe : probe = v
  WScript.Echo "read before the Dim", Err.Number
  Err.Clear
  Execute "v = 1"
  WScript.Echo "assigned by Execute without a Dim", Err.Number
  Err.Clear
  Execute "Dim v : v = 20 + run"
  WScript.Echo v, Err.Number
  v = v + 1
  Execute "WScript.Echo ""Execute sees"", v"
  Execute "ReDim r(2) : r(1) = 7"
  WScript.Echo r(1), UBound(r)
  Execute "Dim fa(3) : fa(3) = 9"
  WScript.Echo fa(3), UBound(fa)
End Sub
S 1
S 2
Sub OnlyExecute
  On Error Resume Next
  Execute "WScript.Echo w"
  WScript.Echo "read before any Dim", Err.Number
  Err.Clear
  Execute "Dim w : w = 5"
  Execute "WScript.Echo ""after the Dim"", w"
  WScript.Echo Eval("w * 2"), Err.Number
End Sub
OnlyExecute
