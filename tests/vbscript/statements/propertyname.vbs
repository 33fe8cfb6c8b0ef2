' Property is a name like any other outside classes.
Dim Property
Property = 5
WScript.Echo Property
Sub Show(property) : WScript.Echo "argument", property : End Sub
Show Property + 1
