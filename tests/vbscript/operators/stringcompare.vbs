' Texts compared with numbers and Booleans: a number written in the script reads the text as a
' number, a number the script computed and a Boolean are compared as text; Single against Double.
WScript.Echo ("42" = 42), ("0" < 30), (42 = "42"), ("&hff" = 255), ("1e2" = 100)
On Error Resume Next
for each s in Array("""abc"" = 5", """"" = 5", """ "" = 0", """abc"" = 5.5")
  Err.Clear
  r = Eval(s)
  WScript.Echo s, Err.Number
next
On Error Goto 0
WScript.Echo "5" = CInt(5), "10" > CByte(5), "abc" = CByte(5), "5" = CCur(5)
n = 5
WScript.Echo "5" = n, "10" > n
WScript.Echo "True" = True, "true" = True, "1" = True, "abc" > True
WScript.Echo CSng(0.1) = 0.1, CSng(0.001 * 0.001) = 0.000001
Sub T(ByRef s)
  WScript.Echo s = 42, s < 100
End Sub
T "42"
s = "42"
If s = 42 Then WScript.Echo "if lit"
If s = n Then WScript.Echo "bad" Else WScript.Echo "else text"
Select Case "7"
Case 7: WScript.Echo "case literal"
Case Else: WScript.Echo "no"
End Select
If "2.5" = 2.5 Then WScript.Echo "2.5 equal" Else WScript.Echo "2.5 differ"
If "2.5" <> 2.5 Then WScript.Echo "2.5 differ" Else WScript.Echo "2.5 equal"
d = 2.5
If "2.5" = d Then WScript.Echo "2.5 equal as text" Else WScript.Echo "2.5 differ as text"
