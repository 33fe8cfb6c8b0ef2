' A counter's type as a loop steps it: Integer to Long past 32767, Long to Double past the range of a
' Long, in both directions; globals and a procedure's locals take different instructions.
For i = 2147483640 To 2147483647 : n = n + 1 : Next
WScript.Echo n, i, TypeName(i)
For i = -2147483640 To -2147483648 Step -1 : m = m + 1 : Next
WScript.Echo m, i, TypeName(i)
For i = CLng(1) To 10 Step 3 : Next
WScript.Echo i, TypeName(i)
For i = 32760 To 32770 : Next
WScript.Echo i, TypeName(i)
For i = 1 To 5 : i = i + 0.5 : Next
WScript.Echo i, TypeName(i)
For i = 100000 To 1 Step -30000 : Next
WScript.Echo i, TypeName(i)
Sub Locals()
  Dim i, n
  For i = 2147483645 To 2147483647 : n = n + 1 : Next
  WScript.Echo n, i, TypeName(i)
  For i = -2147483646 To -2147483648 Step -1 : Next
  WScript.Echo i, TypeName(i)
  For i = 32766 To 32768 : Next
  WScript.Echo i, TypeName(i)
End Sub
Locals
