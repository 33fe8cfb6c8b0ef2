' Reads a 1,000,000-line file with TextStream.ReadLine and prints the lines and characters read.
Set fso = CreateObject("Scripting.FileSystemObject")
Set f = fso.OpenTextFile(WScript.Arguments(0))
lines = 0 : chars = 0
Do Until f.AtEndOfStream
  chars = chars + Len(f.ReadLine)
  lines = lines + 1
Loop
f.Close
WScript.Echo lines, chars
