' //B: dialogs show nothing and answer their defaults
WScript.Echo WScript.Interactive
WScript.Echo MsgBox("not shown"), MsgBox("yes or no", vbYesNo), MsgBox("second", vbYesNoCancel + vbDefaultButton2)
WScript.Echo "[" & InputBox("not shown", "title", "the default") & "]"
WScript.Interactive = True
WScript.Echo MsgBox("now shown", vbRetryCancel)
