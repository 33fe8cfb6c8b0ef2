' An array element passed to a ByRef parameter goes by reference whatever holds the array: a
' variable never declared, a Dim, a parameter of the caller, a field; a swap helper sorts.
Sub Inc(ByRef n) : n = n + 1 : End Sub
Sub IncCopy(ByVal n) : n = n + 1 : End Sub
x = Array(5)
Inc x(0)
WScript.Echo "undeclared", x(0)
Sub W(arr) : Inc arr(0) : WScript.Echo "parameter", arr(0) : End Sub
Dim y : y = Array(5)
W y
WScript.Echo "caller's array", y(0)
IncCopy y(0) : Inc (y(0))
WScript.Echo "by value", y(0)
Sub Local : Dim m(1, 1) : m(1, 0) = 1 : Inc m(1, 0) : WScript.Echo "two dimensions", m(1, 0) : End Sub
Local
Class Holder
  Public items
  Sub Bump : Inc items(1) : End Sub
End Class
Set h = New Holder : h.items = Array(1, 2) : h.Bump
WScript.Echo "field", h.items(1)
Sub Swap(a, b) : Dim t : t = a : a = b : b = t : End Sub
Sub SortAll(list)
  Dim i, j
  For i = 0 To UBound(list) - 1
    For j = i + 1 To UBound(list)
      If list(j) < list(i) Then Swap list(i), list(j)
    Next
  Next
End Sub
data = Array(3, 1, 2)
SortAll data
WScript.Echo "sorted", Join(data, " ")
Call Swap(data(0), data(2))
WScript.Echo "swapped", Join(data, " ")
Function Twice(n) : Twice = 2 * n : End Function
Inc Twice(3)
WScript.Echo "a function's result", Twice(3)
