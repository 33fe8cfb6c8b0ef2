' The Err object as scripts written on Windows read it: the bare message, the engine's own
' sources, HRESULTs that stand for VBScript errors, and help fields a later error resets.
Class Plain
End Class
Sub Two(a, b)
End Sub

On Error Resume Next
Set o = New Plain
o.NoSuchMethod
WScript.Echo Err.Number & " [" & Err.Description & "] " & Err.Source
Err.Clear
Two 1
WScript.Echo Err.Number & " [" & Err.Description & "]"
Err.Clear
Execute "Option Explicit : undeclaredName = 1"
WScript.Echo Err.Number & " [" & Err.Description & "]"
Err.Clear
Execute "x = (1"
WScript.Echo Err.Number & " [" & Err.Description & "] " & Err.Source
Err.Clear

Err.Raise &h8007000E&
WScript.Echo Err.Number & " [" & Err.Description & "] " & Err.Source
Err.Clear
Err.Raise &h800A000D&
WScript.Echo Err.Number & " [" & Err.Description & "]"
Err.Clear
Err.Raise 1000, "mine", "my text", "help.chm", 42
WScript.Echo Err.Number & " " & Err.Source & " " & Err.Description & " " & Err.HelpFile & " " & Err.HelpContext
x = 1 / 0
WScript.Echo Err.Number & " [" & Err.HelpFile & "] " & Err.HelpContext
