' A global Dim makes its array before the script's first statement runs; one too large ends the
' script there, reported at the Dim.
WScript.Echo "not reached"
  Dim small(3), huge(2147483647)
