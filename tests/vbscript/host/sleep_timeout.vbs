' The time limit also ends a Sleep, and a Timeout the script sets itself counts from then
WScript.Timeout = 1
WScript.Sleep 5000
WScript.Echo "not reached"
