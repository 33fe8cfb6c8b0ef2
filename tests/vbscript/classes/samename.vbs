' One member call in the code meets objects of different classes: each finds its own member of that
' name, of whatever kind, or none
Class Cat
  Public Sound
  Function Speak() : Speak = "meow " & Sound : End Function
End Class
Class Dog
  Private mTimes
  Property Get Speak() : mTimes = mTimes + 1 : Speak = "woof " & mTimes : End Property
  Property Let Sound(v) : mTimes = v : End Property
End Class
Class Stone
  Public Sound
End Class
Class Echo
  Public Speak
End Class
Set e = New Echo : e.Speak = "echo field"
pets = Array(New Cat, New Dog, New Cat, New Stone, New Dog, e, CreateObject("Scripting.Dictionary"))
On Error Resume Next
For Each p In pets
  p.Sound = 10
  WScript.Echo TypeName(p), p.Speak, Err.Number
  Err.Clear
Next
On Error GoTo 0
For Each p In Array(pets(1), pets(0), pets(4))
  WScript.Echo TypeName(p), p.Speak()
Next
