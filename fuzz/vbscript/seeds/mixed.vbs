' instances holding arrays holding instances; a handler that lets go of its child
Class P
  Public child, list
  Private Sub Class_Terminate()
    Set child = Nothing
    list = Empty
  End Sub
End Class
Set h = New P
Set c = h
For i = 1 To 30000
  Set n = New P
  c.list = Array(n, "x", i)
  Set c.child = New P
  Set c = n
Next
Set c.child = h
Set n = Nothing : Set c = Nothing : Set h = Nothing
