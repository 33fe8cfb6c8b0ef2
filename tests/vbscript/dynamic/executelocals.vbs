' Dim and ReDim run by Execute inside a procedure make locals of that procedure, which its own
' code then sees; the global of the same name stays as it was.
Sub S
  Execute "Dim v : v = 20"
  WScript.Echo v
  Execute "ReDim r(2) : r(1) = 7"
  WScript.Echo r(1), UBound(r)
  Execute "Dim fa(3) : fa(3) = 9"
  WScript.Echo fa(3), UBound(fa)
  Execute "ReDim Preserve r(3)"
  WScript.Echo r(1), UBound(r)
End Sub
S
WScript.Echo "global v [" & v & "]"
