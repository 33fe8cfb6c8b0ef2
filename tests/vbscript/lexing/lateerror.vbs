' A lexical error is reported before a syntax error earlier in the text, also in a line after a
' procedure that the first look at the text passes over
Sub S
  x = (1
End Sub
y = "it's" & #1/2/2003# : z = 1 + 2 ? 3
