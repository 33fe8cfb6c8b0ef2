#!/usr/bin/env bash
# The program itself: its main window comes up with the client area a centred Windows window of
# 855 x 432 would have, and a polite close ends the program with exit code 0.
source "${E2E_HARNESS:-$(dirname "$0")/../e2e/harness.sh}"
program=${1:?usage: app_close.sh PROGRAM}

e2e_start_display
e2e_launch "$program"
win=$(e2e_wait_window "$E2E_PID" 'VBScriptVCL v1.0')
# The harness's screen is 1280 x 1024: a Windows frame at (212, 296) has its client area 8 and 30
# pixels in; a manager's own frame goes around that same client area.
e2e_expect_eq "$(e2e_window_geometry "$win")" "220 326 839 394" "client position and size"
e2e_close "$win"
e2e_expect_exit "$E2E_PID" 0
e2e_pass
