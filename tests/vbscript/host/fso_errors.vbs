' Every failing call raises its documented error and leaves the files as they were
Set fso = CreateObject("Scripting.FileSystemObject")
Sub Touch(path, text)
  Set f = fso.CreateTextFile(path) : f.Write text : f.Close
End Sub
Function Content(path)
  Set t = fso.OpenTextFile(path) : Content = t.ReadAll : t.Close
End Function
Sub Try(label)
  WScript.Echo label, Err.Number, Err.Description
  Err.Clear
End Sub
fso.CreateFolder "d"
Touch "d/keep.txt", "kept"
Touch "d/locked.txt", "locked"
fso.GetFile("d/locked.txt").Attributes = 1
On Error Resume Next
fso.OpenTextFile "missing.txt" : Try "open missing"
fso.OpenTextFile "nodir/x.txt" : Try "open in a missing folder"
fso.GetFile "missing.txt" : Try "GetFile"
fso.GetFolder "missing" : Try "GetFolder"
fso.CreateTextFile "d/keep.txt", False : Try "create over a file"
WScript.Echo Content("d/keep.txt")
fso.CreateFolder "d" : Try "CreateFolder existing"
fso.CreateFolder "x/y" : Try "CreateFolder in a missing folder"
fso.CopyFile "d/keep.txt", "d/locked.txt" : Try "copy over read-only"
fso.CopyFile "d/locked.txt", "d/keep.txt", False : Try "copy without overwrite"
WScript.Echo Content("d/keep.txt"), Content("d/locked.txt")
fso.CopyFile "d/*.none", "d/" : Try "copy matching nothing"
fso.MoveFile "d/keep.txt", "d/locked.txt" : Try "move onto a file"
fso.DeleteFile "d/locked.txt" : Try "delete read-only"
fso.DeleteFile "d/*.txt" : Try "delete with a read-only match"
WScript.Echo fso.FileExists("d/keep.txt"), fso.FileExists("d/locked.txt")
fso.DeleteFolder "d" : Try "delete a folder holding a read-only file"
WScript.Echo fso.FileExists("d/keep.txt")
fso.DeleteFile "d/missing.txt" : Try "delete missing"
fso.DeleteFolder "nothere" : Try "delete missing folder"
fso.OpenTextFile "d/locked.txt", 2 : Try "write to read-only"
fso.OpenTextFile "d", 1 : Try "open a folder"
WScript.Echo Content("d/locked.txt")
fso.OpenTextFile "d/keep.txt", 3 : Try "bad mode"
fso.OpenTextFile "d/keep.txt", 1, False, 5 : Try "bad format"
Set t = fso.OpenTextFile("d/keep.txt")
t.Write "x" : Try "write to a reading stream"
x = t.ReadAll : x = t.ReadLine : Try "read past the end"
t.Close
x = t.ReadLine : Try "read after close"
Set t = fso.OpenTextFile("d/new.txt", 8, True)
x = t.ReadLine : Try "read from an appending stream"
x = t.AtEndOfStream : Try "AtEndOfStream when writing"
t.Close
fso.CopyFolder "d", "d/inside" : Try "copy a folder into itself"
fso.GetFile("d/locked.txt").Attributes = 0
fso.DeleteFolder "d"
WScript.Echo fso.FolderExists("d")
