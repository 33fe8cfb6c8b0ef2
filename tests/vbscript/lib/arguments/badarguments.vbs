' The errors the library raises for arguments it cannot take, and what it makes of Null and of
' objects with a default member.
Class Plain
End Class
Class NeedsIndex
  Public Default Function Item(i) : Item = i : End Function
End Class
Class HoldsArray
  Public Default Property Get Items : Items = Array(1, 2, 3) : End Property
End Class
Class HoldsNumber
  Public Default Property Get Value : Value = 42 : End Property
End Class

Sub Try(label, code)
  On Error Resume Next
  Err.Clear
  r = Eval(code)
  If Err.Number <> 0 Then
    WScript.Echo label, "->", Err.Number
  ElseIf IsNull(r) Then
    WScript.Echo label, "-> Null"
  Else
    WScript.Echo label, "->", r
  End If
End Sub

Set nothingHere = Nothing
Set bare = New Plain
Set indexed = New NeedsIndex
Set withArray = New HoldsArray
Set withNumber = New HoldsNumber
Try "UBound(Nothing)", "UBound(nothingHere)"
Try "LBound(Nothing)", "LBound(nothingHere)"
Try "UBound(no default)", "UBound(bare)"
Try "UBound(default needs an argument)", "UBound(indexed)"
Try "UBound(default is an array)", "UBound(withArray)"
Try "LBound(default is an array)", "LBound(withArray)"
Try "UBound(5)", "UBound(5)"
Try "Escape(Null)", "Escape(Null)"
Try "Unescape(Null)", "Unescape(Null)"
Try "DateValue(Null)", "DateValue(Null)"
Try "TimeValue(Null)", "TimeValue(Null)"
Try "DateValue(44000)", "DateValue(44000)"
Try "DateValue(text)", "DateValue(""2020-03-04"")"
Try "SetLocale(99999)", "SetLocale(99999)"
Try "Join(object)", "Join(bare)"
Try "Join(Array(1, Null))", "Join(Array(1, Null))"
Try "Join(default is an array)", "Join(withArray, ""-"")"
Try "IsNumeric(default holds a number)", "IsNumeric(withNumber)"
Try "IsNumeric(no default)", "IsNumeric(bare)"
Try "String(3, Null)", "String(3, Null)"
Try "String(Null, 65)", "String(Null, 65)"
Try "String(3, 65)", "String(3, 65)"

Set re = New RegExp
re.Pattern = "b"
re.Global = True
WScript.Echo re.Replace("abcb", True), re.Replace("abc", False), re.Replace("abc", 7)
