' Dictionaries and class instances that outgrow memory raise Out of memory (7) at the statement
' that made them; what was there before stays whole. Runs with its address space limited.
On Error Resume Next
Set d = CreateObject("Scripting.Dictionary")
For i = 1 To 100000000
  d.Add i, i
  If Err.Number <> 0 Then Exit For
Next
failed = Err.Number
Err.Clear
whole = d.Count = i - 1 And d.Exists(1) And d(i - 1) = i - 1 And Not d.Exists(i)
Set d = Nothing
WScript.Echo "Dictionary Add:", failed, whole

Class Heavy
  Dim payload(100)
  Public nx
End Class
ReDim kept(10000000)
For i = 0 To 10000000
  Set kept(i) = New Heavy
  If Err.Number <> 0 Then Exit For
Next
failed = Err.Number
Err.Clear
made = IsObject(kept(i - 1)) And IsEmpty(kept(i))
Erase kept
WScript.Echo "New:", failed, made

' a chain of instances that fills memory is freed in one step
Set h = New Heavy
Set c = h
Do
  Set n = New Heavy
  If Err.Number <> 0 Then Exit Do
  Set c.nx = n
  Set c = n
Loop
failed = Err.Number
Err.Clear
Set n = Nothing : Set c = Nothing : Set h = Nothing
WScript.Echo "chain:", failed

Set d = CreateObject("Scripting.Dictionary")
d.Add "after", New Heavy
WScript.Echo "and then:", d.Count, TypeName(d("after"))
