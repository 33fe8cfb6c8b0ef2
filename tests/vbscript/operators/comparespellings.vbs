' The other spellings of the comparisons (=>, =< and ><), and Not as the right operand of a
' comparison, where it takes the rest of the comparison with it: 1 <> Not 0 = 0 is 1 <> Not (0 = 0).
WScript.Echo (2 => 1), (1 =< 2), (2 >< 1)
WScript.Echo (1 => 2), (2 =< 1), (2 >< 2)
WScript.Echo (True <> Not True), (True = Not False)
WScript.Echo 1 <> Not 0 = 0
WScript.Echo TypeName(1 < Not 0), 1 < Not 0
