#!/usr/bin/env vbscript
' A first line starting with #! is skipped; errors still count it
WScript.Echo "ran"
x = 1 / 0
