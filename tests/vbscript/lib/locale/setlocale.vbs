' SetLocale and GetLocale from the C locale: identifiers and language tags switch the script's
' number, currency and date conventions; 0 goes back to the process's own; unknown ones raise 447.
WScript.Echo GetLocale()
d = #3/4/2003 3:04:05 PM#
previous = SetLocale(1031)
WScript.Echo previous, GetLocale(), CStr(1.5), CDbl("2,5") * 2, FormatCurrency(1234.5), CStr(d)
previous = SetLocale("en-gb")
WScript.Echo previous, GetLocale(), CStr(1.5), FormatCurrency(1234.5), CStr(d)
previous = SetLocale(0)
WScript.Echo previous, GetLocale(), CStr(1.5), FormatCurrency(1234.5), CStr(d)
previous = SetLocale("de")
WScript.Echo previous, GetLocale()
SetLocale 1033
On Error Resume Next
For Each id In Array(99999, "xx-yy")
  Err.Clear
  SetLocale id
  WScript.Echo id, Err.Number, Err.Description, GetLocale()
Next
