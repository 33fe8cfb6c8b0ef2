' The byte functions: a text counts its bytes as a BSTR does, two per character, and may end in an
' odd byte that concatenation carries along.
WScript.Echo LenB("abc"), LenB(ChrB(65)), Len(ChrB(65)), LenB(""), LenB(123), IsNull(LenB(Null))
s = ChrB(65) & ChrB(0) & ChrB(66) & ChrB(0)
WScript.Echo Len(s), LenB(s), s, s = "AB"
t = ChrB(65) & ChrB(66)
WScript.Echo Len(t), LenB(t), AscW(t), Hex(AscW(t))
WScript.Echo AscB("A"), AscB(ChrB(200)), AscB("Ы")
WScript.Echo LeftB("abc", 2) = "a", LenB(LeftB("abc", 3)), AscB(RightB("abc", 1)), LenB(MidB("abcd", 2, 3)), MidB("abcd", 3) = "bcd"
WScript.Echo InStrB("abc", "b"), InStrB("abc", ChrB(99)), InStrB(4, "abcb", "b"), InStrB("abc", "z"), InStrB("abc", "")
u = ChrB(65)
u = u & "x"
WScript.Echo LenB(u), AscB(MidB(u, 2, 1)), Hex(AscW(u))
v = ""
For i = 65 To 70 : v = v & ChrB(i) : Next
WScript.Echo LenB(v), Len(v), MidB(v, 1, 6) = v, ChrB(65) = ChrB(66), ChrB(65) < ChrB(66), ChrB(65) = ChrB(65)
WScript.Echo LenB(1 & ChrB(7)), LenB(ChrB(7) & 1)
On Error Resume Next
x = ChrB(256) : WScript.Echo "ChrB(256)", Err.Number : Err.Clear
x = ChrB(-1) : WScript.Echo "ChrB(-1)", Err.Number : Err.Clear
x = AscB("") : WScript.Echo "AscB empty", Err.Number : Err.Clear
x = AscB(Null) : WScript.Echo "AscB Null", Err.Number : Err.Clear
x = MidB("abc", 0) : WScript.Echo "MidB 0", Err.Number : Err.Clear
x = LeftB("abc", -1) : WScript.Echo "LeftB -1", Err.Number : Err.Clear
WScript.Echo IsNull(LeftB(Null, 1)), IsNull(MidB(Null, 1)), IsNull(InStrB(Null, "a"))
