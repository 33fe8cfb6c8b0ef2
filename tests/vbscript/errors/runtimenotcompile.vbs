' Assigning to a constant and a member outside With are errors when they run, so On Error Resume
' Next passes over them; without it they stop the script.
On Error Resume Next
Const c = 1
c = 99
WScript.Echo Err.Number, c
Err.Clear
vbRed = 5
WScript.Echo Err.Number, vbRed
Err.Clear
.prop = 1
WScript.Echo Err.Number
Err.Clear
WScript.Echo .prop
WScript.Echo Err.Number
Sub Inner : Const k = 2 : k = 3 : End Sub
Err.Clear
Inner
WScript.Echo Err.Number
On Error GoTo 0
WScript.Echo "before"
c = 2
WScript.Echo "not reached"
