' An array nested deeper than a thousand levels does not cross to a host object (it would be
' converted and freed there recursively): Out of stack space (28). Shallower ones cross as before.
On Error Resume Next
a = Array()
For i = 1 To 300000 : a = Array(a) : Next
WScript.Echo a
WScript.Echo "300000 deep:", Err.Number, Err.Description
Err.Clear
b = Array()
For i = 1 To 999 : b = Array(b) : Next
WScript.Echo b
WScript.Echo "1000 deep:", Err.Number
Err.Clear
WScript.Echo Array(1, 2)
WScript.Echo "flat:", Err.Number
a = Empty
WScript.Echo "and then:", UBound(b)
