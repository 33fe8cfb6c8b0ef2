' //T:1 stops a script that runs too long, even inside On Error Resume Next
On Error Resume Next
WScript.Echo "started"
Do : n = n + 1 : Loop
WScript.Echo "not reached"
