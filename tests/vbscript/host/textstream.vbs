' TextStream: line ends on reading, CR LF on writing, characters, lines and columns, both encodings
Set fso = CreateObject("Scripting.FileSystemObject")
Set t = fso.CreateTextFile("mixed.txt")
t.Write "unix" & vbLf & "dos" & vbCrLf & "mac" & vbCr & vbCr & "last"
t.Close
Set t = fso.OpenTextFile("mixed.txt")
Do Until t.AtEndOfStream
  l = t.Line
  WScript.Echo l, "[" & t.ReadLine & "]"
Loop
t.Close
Set t = fso.OpenTextFile("mixed.txt")
WScript.Echo t.Read(2), t.Column, t.AtEndOfLine
t.Skip 2 : WScript.Echo t.AtEndOfLine, t.Column
t.SkipLine : WScript.Echo t.Line, t.Column, t.Read(100) = "dos" & vbCrLf & "mac" & vbCr & vbCr & "last", t.AtEndOfStream
t.Close
Set t = fso.OpenTextFile("lines.txt", 2, True)
t.WriteLine "first" : t.WriteBlankLines 2 : t.Write "no end" : WScript.Echo t.Line, t.Column : t.Close
Set t = fso.OpenTextFile("lines.txt", 8) : t.WriteLine : t.WriteLine "appended" : t.Close
s = fso.OpenTextFile("lines.txt").ReadAll
WScript.Echo Len(s), InStr(s, vbCrLf), Replace(Replace(s, vbCr, "\r"), vbLf, "\n")
' UTF-16 with its byte-order mark, written and read back
Set t = fso.CreateTextFile("wide.txt", True, True)
t.WriteLine "Grüße, мир " & ChrW(&H4E16) & ChrW(&HD83D) & ChrW(&HDE00) : t.Close
WScript.Echo fso.GetFile("wide.txt").Size
Set t = fso.OpenTextFile("wide.txt") ' the mark is honoured without asking
WScript.Echo t.ReadLine, t.AtEndOfStream
Set t = fso.OpenTextFile("wide.txt", 1, False, -1) : WScript.Echo Len(t.ReadAll)
Set t = fso.OpenTextFile("wide.txt", 8) : t.Write "more" : t.Close ' appending keeps the file's encoding
Set t = fso.GetFile("wide.txt").OpenAsTextStream(1) : t.SkipLine : WScript.Echo t.ReadAll
' UTF-8 with a mark, and the same text without
Set t = fso.CreateTextFile("bom.txt") : t.Write ChrW(&HFEFF) & "marked ü" : t.Close
Set t = fso.CreateTextFile("plain.txt") : t.Write "plain ü" : t.Close
WScript.Echo fso.GetFile("bom.txt").Size, fso.OpenTextFile("bom.txt").ReadAll, fso.GetFile("plain.txt").Size, fso.OpenTextFile("plain.txt").ReadAll
' empty files
fso.CreateTextFile("empty.txt").Close
Set t = fso.OpenTextFile("empty.txt") : WScript.Echo t.AtEndOfStream, t.AtEndOfLine
Set t = fso.OpenTextFile("created.txt", 1, True) : WScript.Echo t.AtEndOfStream, fso.FileExists("created.txt")
' a CR that ends the file and a read block, after a line longer than a block
Set t = fso.CreateTextFile("blocks.txt") : t.Write String(100000, "a") & vbLf & String(31070, "b") & vbCr : t.Close
Set t = fso.OpenTextFile("blocks.txt") : WScript.Echo Len(t.ReadLine), Len(t.ReadLine), t.AtEndOfStream, t.Line
' a CR LF split between two read blocks is one line end
Set t = fso.CreateTextFile("split.txt") : t.Write String(65535, "x") & vbCrLf & "next" & vbCrLf & "last" : t.Close
Set t = fso.OpenTextFile("split.txt") : x = t.Read(65536) : l1 = t.Line : x = t.Read(1) : l2 = t.Line
x = t.Read(6) : WScript.Echo l1, l2, t.Line, t.Column, t.ReadLine
' a stream over standard output
Set o = fso.GetStandardStream(1) : o.Write "std" : o.WriteLine "out"
