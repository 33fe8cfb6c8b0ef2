' Every comparison of two Integers or Longs in every form that jumps: against a written number, a
' variable or an expression, as an If (jump when false), a Do While and a Do Until (jump when true),
' each for less, equal and greater; a line of 1s and 0s per comparison.
r = "=:"
a = -1 : b = 0 : c = 100000
If a = 0 Then r = r & 1 Else r = r & 0
If a = b Then r = r & 1 Else r = r & 0
If (a + 0) = 0 Then r = r & 1 Else r = r & 0
If (a + c) = (b + c) Then r = r & 1 Else r = r & 0
n = 0 : Do While a = 0 And n < 1 : n = n + 1 : Loop : r = r & n
n = 0 : Do Until a = b Or n > 0 : n = n + 1 : Loop : r = r & n & " "
a = 0 : b = 0 : c = 100000
If a = 0 Then r = r & 1 Else r = r & 0
If a = b Then r = r & 1 Else r = r & 0
If (a + 0) = 0 Then r = r & 1 Else r = r & 0
If (a + c) = (b + c) Then r = r & 1 Else r = r & 0
n = 0 : Do While a = 0 And n < 1 : n = n + 1 : Loop : r = r & n
n = 0 : Do Until a = b Or n > 0 : n = n + 1 : Loop : r = r & n & " "
a = 1 : b = 0 : c = 100000
If a = 0 Then r = r & 1 Else r = r & 0
If a = b Then r = r & 1 Else r = r & 0
If (a + 0) = 0 Then r = r & 1 Else r = r & 0
If (a + c) = (b + c) Then r = r & 1 Else r = r & 0
n = 0 : Do While a = 0 And n < 1 : n = n + 1 : Loop : r = r & n
n = 0 : Do Until a = b Or n > 0 : n = n + 1 : Loop : r = r & n & " "
WScript.Echo r
r = "<>:"
a = -1 : b = 0 : c = 100000
If a <> 0 Then r = r & 1 Else r = r & 0
If a <> b Then r = r & 1 Else r = r & 0
If (a + 0) <> 0 Then r = r & 1 Else r = r & 0
If (a + c) <> (b + c) Then r = r & 1 Else r = r & 0
n = 0 : Do While a <> 0 And n < 1 : n = n + 1 : Loop : r = r & n
n = 0 : Do Until a <> b Or n > 0 : n = n + 1 : Loop : r = r & n & " "
a = 0 : b = 0 : c = 100000
If a <> 0 Then r = r & 1 Else r = r & 0
If a <> b Then r = r & 1 Else r = r & 0
If (a + 0) <> 0 Then r = r & 1 Else r = r & 0
If (a + c) <> (b + c) Then r = r & 1 Else r = r & 0
n = 0 : Do While a <> 0 And n < 1 : n = n + 1 : Loop : r = r & n
n = 0 : Do Until a <> b Or n > 0 : n = n + 1 : Loop : r = r & n & " "
a = 1 : b = 0 : c = 100000
If a <> 0 Then r = r & 1 Else r = r & 0
If a <> b Then r = r & 1 Else r = r & 0
If (a + 0) <> 0 Then r = r & 1 Else r = r & 0
If (a + c) <> (b + c) Then r = r & 1 Else r = r & 0
n = 0 : Do While a <> 0 And n < 1 : n = n + 1 : Loop : r = r & n
n = 0 : Do Until a <> b Or n > 0 : n = n + 1 : Loop : r = r & n & " "
WScript.Echo r
r = "<:"
a = -1 : b = 0 : c = 100000
If a < 0 Then r = r & 1 Else r = r & 0
If a < b Then r = r & 1 Else r = r & 0
If (a + 0) < 0 Then r = r & 1 Else r = r & 0
If (a + c) < (b + c) Then r = r & 1 Else r = r & 0
n = 0 : Do While a < 0 And n < 1 : n = n + 1 : Loop : r = r & n
n = 0 : Do Until a < b Or n > 0 : n = n + 1 : Loop : r = r & n & " "
a = 0 : b = 0 : c = 100000
If a < 0 Then r = r & 1 Else r = r & 0
If a < b Then r = r & 1 Else r = r & 0
If (a + 0) < 0 Then r = r & 1 Else r = r & 0
If (a + c) < (b + c) Then r = r & 1 Else r = r & 0
n = 0 : Do While a < 0 And n < 1 : n = n + 1 : Loop : r = r & n
n = 0 : Do Until a < b Or n > 0 : n = n + 1 : Loop : r = r & n & " "
a = 1 : b = 0 : c = 100000
If a < 0 Then r = r & 1 Else r = r & 0
If a < b Then r = r & 1 Else r = r & 0
If (a + 0) < 0 Then r = r & 1 Else r = r & 0
If (a + c) < (b + c) Then r = r & 1 Else r = r & 0
n = 0 : Do While a < 0 And n < 1 : n = n + 1 : Loop : r = r & n
n = 0 : Do Until a < b Or n > 0 : n = n + 1 : Loop : r = r & n & " "
WScript.Echo r
r = "<=:"
a = -1 : b = 0 : c = 100000
If a <= 0 Then r = r & 1 Else r = r & 0
If a <= b Then r = r & 1 Else r = r & 0
If (a + 0) <= 0 Then r = r & 1 Else r = r & 0
If (a + c) <= (b + c) Then r = r & 1 Else r = r & 0
n = 0 : Do While a <= 0 And n < 1 : n = n + 1 : Loop : r = r & n
n = 0 : Do Until a <= b Or n > 0 : n = n + 1 : Loop : r = r & n & " "
a = 0 : b = 0 : c = 100000
If a <= 0 Then r = r & 1 Else r = r & 0
If a <= b Then r = r & 1 Else r = r & 0
If (a + 0) <= 0 Then r = r & 1 Else r = r & 0
If (a + c) <= (b + c) Then r = r & 1 Else r = r & 0
n = 0 : Do While a <= 0 And n < 1 : n = n + 1 : Loop : r = r & n
n = 0 : Do Until a <= b Or n > 0 : n = n + 1 : Loop : r = r & n & " "
a = 1 : b = 0 : c = 100000
If a <= 0 Then r = r & 1 Else r = r & 0
If a <= b Then r = r & 1 Else r = r & 0
If (a + 0) <= 0 Then r = r & 1 Else r = r & 0
If (a + c) <= (b + c) Then r = r & 1 Else r = r & 0
n = 0 : Do While a <= 0 And n < 1 : n = n + 1 : Loop : r = r & n
n = 0 : Do Until a <= b Or n > 0 : n = n + 1 : Loop : r = r & n & " "
WScript.Echo r
r = ">:"
a = -1 : b = 0 : c = 100000
If a > 0 Then r = r & 1 Else r = r & 0
If a > b Then r = r & 1 Else r = r & 0
If (a + 0) > 0 Then r = r & 1 Else r = r & 0
If (a + c) > (b + c) Then r = r & 1 Else r = r & 0
n = 0 : Do While a > 0 And n < 1 : n = n + 1 : Loop : r = r & n
n = 0 : Do Until a > b Or n > 0 : n = n + 1 : Loop : r = r & n & " "
a = 0 : b = 0 : c = 100000
If a > 0 Then r = r & 1 Else r = r & 0
If a > b Then r = r & 1 Else r = r & 0
If (a + 0) > 0 Then r = r & 1 Else r = r & 0
If (a + c) > (b + c) Then r = r & 1 Else r = r & 0
n = 0 : Do While a > 0 And n < 1 : n = n + 1 : Loop : r = r & n
n = 0 : Do Until a > b Or n > 0 : n = n + 1 : Loop : r = r & n & " "
a = 1 : b = 0 : c = 100000
If a > 0 Then r = r & 1 Else r = r & 0
If a > b Then r = r & 1 Else r = r & 0
If (a + 0) > 0 Then r = r & 1 Else r = r & 0
If (a + c) > (b + c) Then r = r & 1 Else r = r & 0
n = 0 : Do While a > 0 And n < 1 : n = n + 1 : Loop : r = r & n
n = 0 : Do Until a > b Or n > 0 : n = n + 1 : Loop : r = r & n & " "
WScript.Echo r
r = ">=:"
a = -1 : b = 0 : c = 100000
If a >= 0 Then r = r & 1 Else r = r & 0
If a >= b Then r = r & 1 Else r = r & 0
If (a + 0) >= 0 Then r = r & 1 Else r = r & 0
If (a + c) >= (b + c) Then r = r & 1 Else r = r & 0
n = 0 : Do While a >= 0 And n < 1 : n = n + 1 : Loop : r = r & n
n = 0 : Do Until a >= b Or n > 0 : n = n + 1 : Loop : r = r & n & " "
a = 0 : b = 0 : c = 100000
If a >= 0 Then r = r & 1 Else r = r & 0
If a >= b Then r = r & 1 Else r = r & 0
If (a + 0) >= 0 Then r = r & 1 Else r = r & 0
If (a + c) >= (b + c) Then r = r & 1 Else r = r & 0
n = 0 : Do While a >= 0 And n < 1 : n = n + 1 : Loop : r = r & n
n = 0 : Do Until a >= b Or n > 0 : n = n + 1 : Loop : r = r & n & " "
a = 1 : b = 0 : c = 100000
If a >= 0 Then r = r & 1 Else r = r & 0
If a >= b Then r = r & 1 Else r = r & 0
If (a + 0) >= 0 Then r = r & 1 Else r = r & 0
If (a + c) >= (b + c) Then r = r & 1 Else r = r & 0
n = 0 : Do While a >= 0 And n < 1 : n = n + 1 : Loop : r = r & n
n = 0 : Do Until a >= b Or n > 0 : n = n + 1 : Loop : r = r & n & " "
WScript.Echo r
