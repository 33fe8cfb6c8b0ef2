' Path arithmetic of the FileSystemObject: backslashes are separators, results are Linux paths
Set fso = CreateObject("Scripting.FileSystemObject")
For Each p In Array("dir/sub/name.tar.gz", "dir\sub\file.txt", "/top/", "name", ".profile", "/", "a/b/")
  WScript.Echo "[" & p & "]", "name=" & fso.GetFileName(p), "base=" & fso.GetBaseName(p), _
    "ext=" & fso.GetExtensionName(p), "parent=" & fso.GetParentFolderName(p)
Next
WScript.Echo fso.BuildPath("dir", "sub\file.txt"), fso.BuildPath("dir/", "/x"), fso.BuildPath("", "x"), fso.BuildPath("/", "x")
here = fso.GetFolder(".").Path
WScript.Echo fso.GetAbsolutePathName("a\..\b\.\c.txt") = here & "/b/c.txt", fso.GetAbsolutePathName("") = here
WScript.Echo fso.GetAbsolutePathName("/x/../y//z/")
t = fso.GetTempName
WScript.Echo Len(t), Left(t, 3), Right(t, 4)
WScript.Echo fso.GetSpecialFolder(2).Path = fso.GetFolder(".").Path ' the test's own folder is TMPDIR
WScript.Echo TypeName(fso), TypeName(fso.GetFolder(".")), fso.GetFolder("/").IsRootFolder, fso.GetFolder(".").IsRootFolder
WScript.Echo fso.GetDriveName("/") , fso.DriveExists("/"), fso.DriveExists("C:"), fso.GetDrive("/").Path, fso.GetDrive("/").IsReady
n = 0 : For Each d In fso.Drives : n = n + 1 : Next : WScript.Echo n = fso.Drives.Count, n > 0
On Error Resume Next
Set d = fso.GetDrive("/no/such/drive") : WScript.Echo "GetDrive", Err.Number : Err.Clear
x = fso.GetSpecialFolder(7) : WScript.Echo "GetSpecialFolder", Err.Number : Err.Clear
