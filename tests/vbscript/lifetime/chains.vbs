' Structures of any depth are freed without running out of stack: instances holding instances,
' arrays holding arrays, dictionaries holding dictionaries, and mixtures of them. Every
' Class_Terminate runs, depth first in the order the values were held.
Dim terminated
Class Node
  Public nx, Name
  Private Sub Class_Terminate() : terminated = terminated + 1 : End Sub
End Class
Class Loud
  Public Name, Left, Right
  Private Sub Class_Terminate() : WScript.Echo "terminate " & Name : End Sub
End Class
Class Releasing
  Public nx
  Private Sub Class_Terminate()
    terminated = terminated + 1
    Set nx = Nothing
  End Sub
End Class
Function Loud_(n) : Set Loud_ = New Loud : Loud_.Name = n : End Function

' a small tree: the parent first, then each field's whole subtree before the next field's
Set t = Loud_("root")
Set t.Left = Loud_("left") : Set t.Left.Left = Loud_("left.left")
Set t.Right = Loud_("right")
t.Left.Right = Array(Loud_("left.right(0)"), Loud_("left.right(1)"))
Set t = Nothing
WScript.Echo "tree freed"

' what a handler lets go of is freed before its next statement
Class Parent
  Public Child
  Private Sub Class_Terminate()
    WScript.Echo "parent terminating"
    Set Child = Nothing
    WScript.Echo "parent done"
  End Sub
End Class
Set p = New Parent : Set p.Child = Loud_("child")
Set p = Nothing

Sub Chain(cls, n)
  terminated = 0
  If cls = "Node" Then Set h = New Node Else Set h = New Releasing
  Set c = h
  For i = 1 To n
    If cls = "Node" Then Set n2 = New Node Else Set n2 = New Releasing
    Set c.nx = n2
    Set c = n2
  Next
  Set n2 = Nothing : Set c = Nothing
  Set h = Nothing
  WScript.Echo cls & " chain of " & n + 1 & ": " & terminated & " terminated"
End Sub
Chain "Node", 300000
Chain "Releasing", 300000

a = Array()
For i = 1 To 300000 : a = Array(a) : Next
a = Empty
WScript.Echo "nested arrays freed"
ReDim b(1)
For i = 1 To 300000 : b = Array(b, i) : Next
ReDim b(3)
WScript.Echo "nested arrays freed by ReDim: " & UBound(b)

Set d = CreateObject("Scripting.Dictionary")
Set top = d
For i = 1 To 300000
  Set e = CreateObject("Scripting.Dictionary")
  d.Add "next", e
  Set d = e
Next
Set d = Nothing : Set e = Nothing : Set top = Nothing

' instance -> array -> instance ...
terminated = 0
Set h = New Node
Set c = h
For i = 1 To 300000
  Set n2 = New Node
  c.nx = Array(1, n2, "x")
  Set c = n2
Next
Set n2 = Nothing : Set c = Nothing
Set h = Nothing
WScript.Echo "mixed chain: " & terminated & " terminated"

' a long ring lives until the engine shuts down, and is freed then
Set h = New Loud : h.Name = "ring"
Set c = h
For i = 1 To 100000
  Set n2 = New Node
  If i = 1 Then Set c.Left = n2 Else Set c.nx = n2
  Set c = n2
Next
Set c.nx = h
Set c = Nothing : Set n2 = Nothing : Set h = Nothing
WScript.Echo "end of script"
