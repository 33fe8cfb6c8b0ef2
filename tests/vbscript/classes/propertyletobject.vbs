' Property Let with an object: one without a default member arrives as itself, one with a default
' member gives its value.
Class E : Public tag : End Class
Class WithDefault
  Public Default Property Get Value() : Value = "the default" : End Property
End Class
Class H
  Public got
  Property Let V(v)
    If IsObject(v) Then Set got = v Else got = v
    WScript.Echo "Let", TypeName(v)
  End Property
End Class
Set holder = New H
Set plain = New E : plain.tag = "tagged"
holder.V = plain
WScript.Echo holder.got.tag
holder.V = New WithDefault
WScript.Echo holder.got
holder.V = Nothing
WScript.Echo holder.got Is Nothing
