' Runs unchanged in the console host and in the workbench (tests/script loads this file): a folder
' tree walked, text files in both encodings, the environment, a child program, named arguments.
Option Explicit
Dim fso, sh, args, root, t, line, e, env
Set fso = CreateObject("Scripting.FileSystemObject")
Set sh = CreateObject("WScript.Shell")
Set args = WScript.Arguments
WScript.Echo "greeting=" & args.Named("greeting"), "loud=" & args.Named("loud"), _
  "named=" & args.Named.Count, "unnamed=" & args.Unnamed.Count & ":" & args.Unnamed(0)

root = fso.BuildPath(fso.GetSpecialFolder(2), "both-hosts")
If fso.FolderExists(root) Then fso.DeleteFolder root
fso.CreateFolder root
fso.CreateFolder fso.BuildPath(root, "a")
fso.CreateFolder fso.BuildPath(root, "a\b")
Set t = fso.CreateTextFile(fso.BuildPath(root, "a/plain.txt"), True, False)
t.WriteLine "plain line" : t.Close
Set t = fso.CreateTextFile(fso.BuildPath(root, "a\b\wide.txt"), True, True)
t.Write "wide " & ChrW(1046) & ChrW(8364) : t.Close
fso.OpenTextFile(fso.BuildPath(root, "a/plain.txt"), 8).Write "appended"

Sub Walk(folder, indent)
  Dim names, f, s
  Set names = CreateObject("System.Collections.ArrayList")
  For Each f In folder.Files : names.Add f.Name & " " & f.Size : Next
  names.Sort
  For Each f In names : WScript.Echo indent & f : Next
  For Each s In folder.SubFolders : WScript.Echo indent & s.Name & "/" : Walk s, indent & "  " : Next
End Sub
Walk fso.GetFolder(root), ""

Set t = fso.OpenTextFile(fso.BuildPath(root, "a/b/wide.txt"), 1, False, -2)
line = t.ReadAll : t.Close
WScript.Echo "wide:", Len(line), AscW(Mid(line, 6, 1)), AscW(Right(line, 1))
Set t = fso.OpenTextFile(fso.BuildPath(root, "a/plain.txt"))
WScript.Echo "plain:", t.ReadLine, "|", t.ReadLine, t.AtEndOfStream : t.Close

Set env = sh.Environment("PROCESS")
env("BOTH_HOSTS") = "shared value"
WScript.Echo "env:", env("BOTH_HOSTS"), sh.ExpandEnvironmentStrings("[%BOTH_HOSTS%]")
Set e = sh.Exec("printf '%s\n' ""$BOTH_HOSTS"" second; exit 4")
Do While e.Status = 0 : WScript.Sleep 10 : Loop
WScript.Echo "child:", Replace(e.StdOut.ReadAll, vbLf, "|"), e.ExitCode

fso.DeleteFolder root
WScript.Echo "left behind:", fso.FolderExists(root)
