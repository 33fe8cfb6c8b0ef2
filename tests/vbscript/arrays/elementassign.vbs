' Element assignments: with a blank before the parenthesis, into an element of an element, and
' the errors when what is indexed is no array.
Class C : Public n : End Class
Dim a(2)
a (1) = 5
WScript.Echo a(1)
x = Array(Array("a", 0))
x(0)(1) = 5
WScript.Echo x(0)(1)
Set x(0)(1) = New C
x(0)(1).n = 3
WScript.Echo TypeName(x(0)(1)), x(0)(1).n
Dim grid(1)
grid(1) = Array(Array(1, 2), Array(3, 4))
grid(1)(1)(0) = 30
WScript.Echo grid(1)(1)(0), grid(1)(0)(1)
copy = x(0) : copy(0) = "changed"
WScript.Echo "a copy is its own", x(0)(0), copy(0)
Sub Fill(arr) : arr(0)(0) = "filled" : End Sub
Fill x
WScript.Echo x(0)(0)
On Error Resume Next
x = Array(1)
x(0)(0) = 1
WScript.Echo "no array inside", Err.Number
Err.Clear
y = 5
z = y()
WScript.Echo "y() of a number", Err.Number
Err.Clear
x = Array(Array(1))
x(0)(5) = 1
WScript.Echo "out of range", Err.Number
Err.Clear
Set x(0)(0) = 5
WScript.Echo "Set of no object", Err.Number
Class WithList : Public items() : End Class
Set wl = New WithList
WScript.Echo "a field's Dim items()", TypeName(wl.items)
ReDim lst(1) : wl.items = lst : wl.items(1) = "field element"
WScript.Echo wl.items(1)
