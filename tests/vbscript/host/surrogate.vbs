' Half a surrogate pair has no UTF-8 form: it is written as U+FFFD; whole pairs pass
WScript.Echo "a" & ChrW(&HD800) & "b" & ChrW(&HDC00) & ChrW(&HD83D) & ChrW(&HDE00) & ChrW(&HD83D)
WScript.StdOut.WriteLine ChrW(&HDFFF)
