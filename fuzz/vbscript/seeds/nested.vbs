' arrays inside arrays, and dictionaries inside dictionaries
a = Array()
For i = 1 To 50000 : a = Array(a, i) : Next
a = Empty
Set d = CreateObject("Scripting.Dictionary")
Set t = d
For i = 1 To 20000
  Set e = CreateObject("Scripting.Dictionary")
  d.Add "k", e
  d.Add i, Array(e, i)
  Set d = e
Next
Set d = Nothing : Set e = Nothing : Set t = Nothing
