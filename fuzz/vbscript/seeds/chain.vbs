' a chain of instances, freed at once; Class_Terminate runs for each
Class N
  Public nx
  Private Sub Class_Terminate() : count = count + 1 : End Sub
End Class
Set h = New N
Set c = h
For i = 1 To 50000
  Set n2 = New N
  Set c.nx = n2
  Set c = n2
Next
Set n2 = Nothing : Set c = Nothing
Set h = Nothing
