#!/usr/bin/env bash
# vbscriptvcl /vk shows the about box in a real window, and ends with exit code 0 once the box
# is closed: by Return on its OK button, or (mode "close") from the title bar as a window
# manager would. No other window appears on this road. The box has no owner: it comes up centred
# on the screen with the keyboard focus, its caption shown whole and no minimise button.
source "$(dirname "$0")/harness.sh"
program=${1:?usage: about_box.sh PROGRAM [return|close]}
mode=${2:-return}

e2e_start_display
e2e_launch "$program" /vk
win=$(e2e_wait_window "$E2E_PID" 'Kelvra Info')
e2e_expect_eq "$(e2e_window_name "$win")" "Kelvra Info" "about box caption"
e2e_expect_eq "$(e2e_window_count "$E2E_PID")" 1 "windows shown"
e2e_wait_focus "$win" "about box"
e2e_expect_centred "$win" screen "about box"
e2e_expect_box_frame "$win" "about box"
e2e_screenshot about_box "$win" >/dev/null
case $mode in
return) e2e_key "$win" Return ;;
close) e2e_close "$win" ;;
*) e2e_fail "unknown mode $mode" ;;
esac
e2e_expect_exit "$E2E_PID" 0
e2e_pass
