#!/usr/bin/env vbscript
' Counts the lines of the files below a folder, per extension, and writes a report.
' usage: linecount.vbs [/folder:path] [/report:file] [/unicode+]
Option Explicit
Dim fso, shell, named, folder, reportPath, unicode, lines, files
Set fso = CreateObject("Scripting.FileSystemObject")
Set shell = CreateObject("WScript.Shell")
Set named = WScript.Arguments.Named
folder = "." : If named.Exists("folder") Then folder = named("folder")
reportPath = "report.txt" : If named.Exists("report") Then reportPath = named("report")
unicode = False : If named.Exists("unicode") Then unicode = named("unicode")
Set lines = CreateObject("Scripting.Dictionary")
Set files = CreateObject("Scripting.Dictionary")

Sub Walk(dir)
  Dim f, child, stream, n, ext
  For Each f In dir.Files
    ext = LCase(fso.GetExtensionName(f.Name))
    If ext = "" Then ext = "(none)"
    n = 0
    If f.Size > 0 Then
      Set stream = f.OpenAsTextStream(1, -2)
      Do Until stream.AtEndOfStream
        stream.SkipLine
        n = n + 1
      Loop
      stream.Close
    End If
    lines(ext) = lines(ext) + n
    files(ext) = files(ext) + 1
  Next
  For Each child In dir.SubFolders
    Walk child
  Next
End Sub

Function Row(a, b, c)
  Row = Left(a & Space(10), 10) & Right(Space(7) & b, 7) & Right(Space(9) & c, 9)
End Function

If Not fso.FolderExists(folder) Then
  WScript.StdErr.WriteLine "linecount: there is no folder " & folder
  WScript.Quit 2
End If
Walk fso.GetFolder(folder)

Dim sorted, ext, system, report, total
Set sorted = CreateObject("System.Collections.ArrayList")
For Each ext In lines.Keys
  sorted.Add ext
Next
sorted.Sort
system = shell.Exec("uname -s").StdOut.ReadLine

Set report = fso.CreateTextFile(reportPath, True, unicode)
report.WriteLine "Lines per extension below " & fso.GetAbsolutePathName(folder)
report.WriteLine "made by " & shell.ExpandEnvironmentStrings("%USERNAME%") & " on " & system & ", " & Now
report.WriteLine Row("extension", "files", "lines")
WScript.Echo Row("extension", "files", "lines")
total = 0
For Each ext In sorted
  report.WriteLine Row(ext, files(ext), lines(ext))
  WScript.Echo Row(ext, files(ext), lines(ext))
  total = total + lines(ext)
Next
report.Close
WScript.Echo sorted.Count & " extensions, " & total & " lines; the report is in " & reportPath
