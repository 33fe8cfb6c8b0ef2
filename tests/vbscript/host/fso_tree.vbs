' Creating, walking, copying, moving and deleting files and folders (with wildcards)
Set fso = CreateObject("Scripting.FileSystemObject")
Sub Touch(path, text)
  Set f = fso.CreateTextFile(path) : f.Write text : f.Close
End Sub
Sub Walk(folder, indent)
  For Each f In folder.Files : WScript.Echo indent & f.Name, f.Size : Next
  For Each s In folder.SubFolders : WScript.Echo indent & s.Name & "/" : Walk s, indent & "  " : Next
End Sub
Set root = fso.CreateFolder("root")
root.SubFolders.Add "a"
fso.CreateFolder "root\b"
Touch "root/one.txt", "1"
Touch "root\a\two.txt", "22"
Touch "root/a/three.log", "333"
root.CreateTextFile("four.txt").WriteLine "4444"
WScript.Echo root.Files.Count, root.SubFolders.Count, root.Size, root.Files("one.txt").Size, root.SubFolders("a").Files.Count
Walk root, ""
fso.CopyFile "root/a/*.txt", "root/b/"
fso.CopyFile "root/one.txt", "root/b/uno.txt"
fso.CopyFolder "root\a", "root/c"
fso.MoveFile "root/a/three.log", "root/b/"
fso.MoveFolder "root/c", "root/b/c"
WScript.Echo "after copy and move" : Walk root, ""
CreateObject("WScript.Shell").Run "touch -d 2001-02-03T04:05:06 root/b/uno.txt", 0, True
Set f = fso.GetFile("root/b/uno.txt")
f.Name = "eins.txt"
WScript.Echo f.Name, f.Path = fso.GetAbsolutePathName("root/b/eins.txt"), f.ParentFolder.Name, f.Type, TypeName(f.DateLastModified)
WScript.Echo f.DateLastModified = #2/3/2001 4:05:06 AM#, f.Attributes, fso.GetFolder("root").Attributes, f.Drive.Path <> ""
f.Copy "root/copied.txt"
WScript.Echo "copy keeps the time", fso.GetFile("root/copied.txt").DateLastModified = f.DateLastModified
f.Move "root/moved.txt"
WScript.Echo f.Path = fso.GetAbsolutePathName("root/moved.txt"), fso.FileExists("root/b/eins.txt"), fso.FileExists("root/copied.txt")
fso.DeleteFile "root/b/*.txt"
fso.GetFolder("root/b/c").Delete
fso.DeleteFolder "root\a"
WScript.Echo "after delete" : Walk root, ""
Touch "root/.hidden", ""
WScript.Echo fso.GetFile("root/.hidden").Attributes, fso.FolderExists("root/b"), fso.FileExists("root/b"), fso.FolderExists("root/one.txt")
fso.DeleteFolder "root"
WScript.Echo fso.FolderExists("root")
