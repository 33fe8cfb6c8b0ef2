' A Class_Terminate that recurses until the stack runs out ends in Out of stack space, which ends
' that handler only: every instance still goes, in order, and the script goes on (a finding of the
' fuzzer, where a chain of such instances ran past its time).
Class N
  Public nx, name
  Sub Deeper() : Deeper : End Sub
  Private Sub Class_Terminate()
    WScript.Echo "terminate " & name
    Deeper
    WScript.Echo "not reached"
  End Sub
End Class
Set h = New N : h.name = "first"
Set h.nx = New N : h.nx.name = "second"
Set h.nx.nx = New N : h.nx.nx.name = "third"
Set h = Nothing
WScript.Echo "after the chain"
On Error Resume Next
Set o = New N : o.name = "with On Error"
Set o = Nothing
WScript.Echo "Err after a failed handler:", Err.Number
