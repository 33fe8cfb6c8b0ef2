' A write that fails is an error for the script (61 on a full device); when the script never closed
' the file, the host reports the loss at the end and exits with 1
Set fso = CreateObject("Scripting.FileSystemObject")
Set open = fso.OpenTextFile("/dev/full", 2)
open.Write "lost"
On Error Resume Next
Set closed = fso.OpenTextFile("/dev/full", 8) : closed.Write "x" : closed.Close
WScript.Echo "close", Err.Number, Err.Description
