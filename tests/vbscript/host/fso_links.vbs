' Trees are walked without following links: a link back up the tree is copied as a link, and deleting
' a copy removes the link, never what it points at
Set fso = CreateObject("Scripting.FileSystemObject")
fso.CreateFolder "loop" : fso.CreateFolder "loop/sub"
Set t = fso.CreateTextFile("loop/sub/f.txt") : t.Write "hi" : t.Close
WScript.Echo CreateObject("WScript.Shell").Run("ln -s .. loop/sub/up", 0, True)
WScript.Echo fso.GetFolder("loop").Size, fso.FolderExists("loop/sub/up"), fso.GetFolder("loop/sub/up").Attributes
fso.CopyFolder "loop", "copy"
WScript.Echo fso.FileExists("copy/sub/f.txt"), fso.FolderExists("copy/sub/up/sub"), fso.GetFolder("copy").Size
fso.MoveFolder "copy", "moved"
fso.DeleteFolder "moved"
WScript.Echo fso.FolderExists("moved"), fso.FileExists("loop/sub/f.txt")
