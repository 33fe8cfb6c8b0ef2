' WScript.StdIn: characters, lines and the rest
Set i = WScript.StdIn
WScript.Echo i.Read(3), i.Column
i.Skip 2
WScript.Echo "[" & i.ReadLine & "]", i.Line
i.SkipLine
WScript.Echo i.AtEndOfLine, "[" & i.ReadLine & "]"
WScript.Echo "[" & Replace(i.ReadAll, vbLf, "|") & "]", i.AtEndOfStream
