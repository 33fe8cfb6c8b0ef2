' Named and unnamed arguments, and the rest of the WScript object
Set args = WScript.Arguments
WScript.Echo args.Count, args.Length, args(0), args.Item(5)
Set named = args.Named
WScript.Echo named.Count, named("out"), named.Item("OUT"), "[" & named("flag") & "]", named("on"), named("off"), TypeName(named("on"))
WScript.Echo named.Exists("flag"), named.Exists("missing"), IsEmpty(named("missing"))
For Each n In named : WScript.Echo "named", n : Next
WScript.Echo args.Unnamed.Count, args.Unnamed(0), args.Unnamed(1), args.Unnamed(2), args.Named("out")
For Each u In args.Unnamed : WScript.Echo "unnamed", u : Next
WScript.Echo WScript.ScriptName, WScript.Name, WScript.Version, WScript.Interactive, WScript.Timeout
WScript.Echo Right(WScript.FullName, 9), WScript.Path <> "", IsNumeric(WScript.BuildVersion)
WScript.Echo Right(WScript.ScriptFullName, Len(WScript.ScriptName) + 1) = "/" & WScript.ScriptName
Set d = WScript.CreateObject("Scripting.Dictionary") : d.Add "k", 1 : WScript.Echo TypeName(d), d("k")
Set d = WScript.GetObject("", "Scripting.Dictionary") : WScript.Echo TypeName(d)
On Error Resume Next
Set x = WScript.CreateObject("No.Such.Class") : WScript.Echo "CreateObject", Err.Number : Err.Clear
Set x = WScript.GetObject("winmgmts:") : WScript.Echo "GetObject", Err.Number : Err.Clear
x = args(7) : WScript.Echo "index", Err.Number : Err.Clear
Set x = GetObject(, "Scripting.Dictionary") : WScript.Echo "global GetObject", TypeName(x), Err.Number
Set x = GetObject("winmgmts:\\.\root\cimv2") : WScript.Echo "moniker", Err.Number : Err.Clear
Set x = GetObject(, "No.Such.Class") : WScript.Echo "class", Err.Number : Err.Clear
On Error GoTo 0
t = Timer : WScript.Sleep 50 : WScript.Echo Timer - t >= 0.04
WScript.StdOut.Write "col" : WScript.Echo WScript.StdOut.Column
WScript.StdOut.WriteBlankLines 1 : WScript.Echo WScript.StdOut.Line
WScript.Timeout = 30 : WScript.Echo WScript.Timeout
