' A Class_Terminate that runs while the engine shuts down may make new globals: the shutdown goes
' over the globals it adds as well (it went on over a table that had moved; a fuzzer finding).
Class T
  Private Sub Class_Terminate()
    code = ""
    For i = 1 To 200 : code = code & "made" & i & " = " & i & vbCrLf : Next
    ExecuteGlobal code
    WScript.Echo "terminate made", made200
  End Sub
End Class
Set keep = New T
after = "a global after it"
WScript.Echo "end of script"
