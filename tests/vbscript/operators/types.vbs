' The types the operators, literals, constants and conversions give.
b = CByte(6)
WScript.Echo TypeName(Empty And Empty), TypeName(Not Empty), Not Empty
WScript.Echo TypeName(b And b), TypeName(b Or 1), TypeName(b Xor b), TypeName(b Eqv b), TypeName(b Imp b), TypeName(Not b), Not b
WScript.Echo TypeName(1 And 2), TypeName(True And 3), TypeName(True And False)

WScript.Echo TypeName(&h10&), &h10&, TypeName(&H8000), &H8000, TypeName(&h8000&), &h8000&
WScript.Echo TypeName(-&h8000), -&h8000, TypeName(-32768), -32768, Hex(-32768), Hex(CInt(-32768))
WScript.Echo TypeName(&h10000), TypeName(32768), TypeName(-1)

WScript.Echo CByte(True), CByte(False), TypeName(CByte(True))
WScript.Echo TypeName(vbBlack), TypeName(vbRed), TypeName(vbWhite), TypeName(vbMsgBoxHelpButton), TypeName(vbOKOnly)
WScript.Echo TypeName(Round(True)), Round(True), TypeName(Round(False, 1)), Round(False, 1)

On Error Resume Next
For Each statement In Array("Call CInt(1)", "CLng 2", "Call CStr(3)", "Call CBool(1)", "Call Hex(1)")
  Err.Clear
  Execute statement
  WScript.Echo statement, Err.Number
Next
On Error GoTo 0

' a class of the script's own takes the place of the built-in one of its name
Class RegExp
  Public Pattern
  Function Test(s) : Test = "mine: " & s : End Function
End Class
Set r = New RegExp
WScript.Echo TypeName(r), r.Test("x")
