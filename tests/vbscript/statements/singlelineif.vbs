' A one-line If closed with End If ends at that End If: what follows on the line runs after it,
' whichever branch ran.
Sub S(a): If a Then x = 1 End If : WScript.Echo "S", a, x : End Sub
S True
S False
If True Then x = 1 Else x = 2 End If : WScript.Echo "after " & x
If False Then x = 1 Else x = 2 End If : WScript.Echo "after " & x
If False Then y = 1 End If : WScript.Echo "runs when the condition is false"
Sub T(a) : If a Then WScript.Echo "T then" Else WScript.Echo "T else" End If : End Sub
T True : T False
