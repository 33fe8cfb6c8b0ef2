' A continued line may go on with a member of the result of the call that ended the line before.
Class K
  Public n
  Function Ret() : n = n + 1 : Set Ret = Me : End Function
End Class
Set o = New K : o.n = 0
o.Ret() _
  .Ret()
WScript.Echo o.n
WScript.Echo o.Ret() _
  .Ret().n
With o
  WScript.Echo _
    .n
End With
