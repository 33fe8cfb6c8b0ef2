' Out of memory without On Error ends the script with its line and column, after what it printed.
WScript.Echo "before"
s = "x"
Do
  s = s & s & s
Loop
