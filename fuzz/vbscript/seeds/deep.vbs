' recursion until the stack runs out, inside handlers and Execute
Function R(n) : R = R(n + 1) : End Function
On Error Resume Next
x = R(0)
Execute "y = R(0)"
Class T
  Private Sub Class_Terminate() : z = R(0) : End Sub
End Class
Set o = New T
Set o = Nothing
s = "x = 1"
For i = 1 To 200 : s = "Execute """ & Replace(s, """", """""") & """" : Next
Execute s
e = "1"
For i = 1 To 2000 : e = "(" & e & "+1)" : Next
w = Eval(e)
