' A Dim run by Execute in a procedure whose own code never names the variable: later Execute and
' Eval code in the same call sees it, each call has its own, and a global of that name stays
' apart; a method's works alike.
Sub S(n)
  Execute "Dim v : v = 20 + n"
  Execute "WScript.Echo v"
  WScript.Echo Eval("v + 1")
  Execute "Dim arr(2) : arr(2) = ""x"""
  Execute "WScript.Echo UBound(arr), arr(2)"
  Execute "v = v * 2 : Dim v"
  Execute "WScript.Echo v"
End Sub
S 1 : S 2
v = "global"
S 3
WScript.Echo v
Class K
  Sub M
    Execute "Dim q : q = ""in a method"""
    Execute "WScript.Echo q"
  End Sub
End Class
Set o = New K : o.M
