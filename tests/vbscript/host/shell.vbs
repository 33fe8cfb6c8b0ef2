' WScript.Shell: programs run through /bin/sh, the environment, the current folder, Popup
Set sh = CreateObject("WScript.Shell")
Set fso = CreateObject("Scripting.FileSystemObject")
WScript.Echo sh.Run("exit 3", 0, True), sh.Run("false", 1, True), sh.Run("true", , True)
WScript.Echo "before"
r = sh.Run("echo from a child", 0, True) ' the child writes after what the script wrote
WScript.Echo "after", r
WScript.Echo sh.Run("sleep 0", 0, False) ' not waiting answers 0 at once
' Exec: the child's three streams, its status and exit code
Set e = sh.Exec("cat")
e.StdIn.WriteLine "through cat"
e.StdIn.Write "and back"
e.StdIn.Close
WScript.Echo "[" & Replace(e.StdOut.ReadAll, vbLf, "|") & "]"
Do While e.Status = 0 : WScript.Sleep 10 : Loop
WScript.Echo e.Status, e.ExitCode, e.ProcessID > 0
Set e = sh.Exec("echo out; echo err >&2; exit 7")
Do Until e.StdOut.AtEndOfStream : WScript.Echo "out:", e.StdOut.ReadLine : Loop
WScript.Echo "err:", e.StdErr.ReadAll = "err" & vbLf
Do While e.Status = 0 : WScript.Sleep 10 : Loop
WScript.Echo e.ExitCode
Set e = sh.Exec("sleep 30")
e.Terminate
Do While e.Status = 0 : WScript.Sleep 10 : Loop
WScript.Echo "terminated", e.ExitCode
' the environment: every kind is the process's own
Set env = sh.Environment("PROCESS")
env("HOST_TEST_VALUE") = "set by the script"
WScript.Echo env("HOST_TEST_VALUE"), sh.Environment("USER")("HOST_TEST_VALUE"), sh.Environment.Item("HOST_TEST_VALUE")
Set e = sh.Exec("printf %s ""$HOST_TEST_VALUE""") : WScript.Echo "child sees:", e.StdOut.ReadAll
WScript.Echo sh.ExpandEnvironmentStrings("[%HOST_TEST_VALUE%] [%NO_SUCH_VARIABLE_HERE%] [100%] [%%]")
found = False
For Each kv In env
  If kv = "HOST_TEST_VALUE=set by the script" Then found = True
Next
WScript.Echo found, env.Count > 0
env.Remove "HOST_TEST_VALUE"
WScript.Echo "[" & env("HOST_TEST_VALUE") & "]", sh.ExpandEnvironmentStrings("%HOST_TEST_VALUE%")
WScript.Echo sh.ExpandEnvironmentStrings("%HOME%") = env("HOME"), sh.ExpandEnvironmentStrings("%USERPROFILE%") = env("HOME")
' the current folder
start = sh.CurrentDirectory
fso.CreateFolder "inner"
sh.CurrentDirectory = "inner"
WScript.Echo sh.CurrentDirectory = start & "/inner", fso.GetAbsolutePathName("x") = start & "/inner/x"
sh.CurrentDirectory = ".."
WScript.Echo sh.CurrentDirectory = start
' Popup in the console writes the text; with a wait it answers as a box nobody answered
WScript.Echo sh.Popup("a popup", 0, "title", vbOKCancel), sh.Popup("a timed popup", 2)
WScript.Echo sh.SpecialFolders("Desktop") <> "", sh.SpecialFolders("NoSuchFolder") = "", sh.SpecialFolders.Count > 0
On Error Resume Next
x = sh.RegRead("HKCU\Software\x") : WScript.Echo Err.Number, Err.Description : Err.Clear
sh.SendKeys "abc" : WScript.Echo Err.Number, Err.Description : Err.Clear
sh.CreateShortcut "x.lnk" : WScript.Echo Err.Number, Err.Description : Err.Clear
sh.LogEvent 0, "x" : WScript.Echo Err.Number, Err.Description : Err.Clear
x = sh.Environment("NOSUCHKIND") : WScript.Echo "kind", Err.Number : Err.Clear
sh.CurrentDirectory = "no/such/folder" : WScript.Echo "cd", Err.Number : Err.Clear
' writing to a program that has ended fails as a write instead of ending the script
Set e = sh.Exec("true")
Do While e.Status = 0 : WScript.Sleep 10 : Loop
For i = 1 To 2000 : e.StdIn.WriteLine String(100, "x") : Next
e.StdIn.Close
WScript.Echo "ended reader", Err.Number
' a program that fills its error pipe while the script reads its output (and the other way round)
Set e = sh.Exec("i=0; while [ $i -lt 5000 ]; do echo errline-errline-errline-errline >&2; i=$((i+1)); done; echo done")
WScript.Echo e.StdOut.ReadAll = "done" & vbLf, Len(e.StdErr.ReadAll)
Set e = sh.Exec("i=0; while [ $i -lt 5000 ]; do echo outline-outline-outline-outline; i=$((i+1)); done; echo fail >&2")
WScript.Echo e.StdErr.ReadLine, Len(e.StdOut.ReadAll)
' WScript.Network: the names of the user and the machine
Set net = CreateObject("WScript.Network")
WScript.Echo net.UserName = sh.ExpandEnvironmentStrings("%USERNAME%"), net.UserName <> "", net.ComputerName <> "", net.EnumNetworkDrives.Count
net.MapNetworkDrive "Z:", "\\server\share" : WScript.Echo Err.Number, Err.Source, Err.Description : Err.Clear
