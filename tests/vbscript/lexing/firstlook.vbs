Option Explicit
' Procedures and classes may be used above their declarations: the first look at the text finds
' them past literals, comments and continued lines that hold colons, quotes and keywords, and
' none inside those
Dim d, s, [odd:name], x
d = #12:30:00# : s = "a: Sub NotOne ' b" : [odd:name] = 1 ' : Sub NotTwo
If d Then Rem : Sub NotThree
End If
x = 1 + _
    2 : Function AfterContinued() : AfterContinued = x : End Function
WScript.Echo Twice(2), TypeName(New Later), AfterContinued()
Function Twice(n) : Twice = n * 2 : End Function
Class Later : End Class
On Error Resume Next
s = NotOne : WScript.Echo Err.Number : Err.Clear
s = NotTwo : WScript.Echo Err.Number : Err.Clear
s = NotThree : WScript.Echo Err.Number : Err.Clear
