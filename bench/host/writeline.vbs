' Writes 1,000,000 lines with TextStream.WriteLine and prints the file's size.
Set fso = CreateObject("Scripting.FileSystemObject")
path = WScript.Arguments(0)
Set f = fso.CreateTextFile(path, True)
For i = 1 To 1000000
  f.WriteLine "line number " & i & " of the benchmark"
Next
f.Close
WScript.Echo fso.GetFile(path).Size
