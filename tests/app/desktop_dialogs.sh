#!/usr/bin/env bash
# The boxes of a running program on the desktop: each comes up with the keyboard focus by itself
# (nothing here gives it), an owned one transient for the main window and centred on it, the
# ownerless "String-Debug" report centred on the screen; none offers a minimise or maximise button
# and each shows its caption whole. A Return held down on the message box closes it, and its
# auto-repeat does not accept the input box that follows. When a box closes, the keyboard focus is
# back on the main window.
source "$(dirname "$0")/app.sh"
program=${1:?usage: desktop_dialogs.sh PROGRAM}

# expect_owned_box BOX WHAT
expect_owned_box() {
    e2e_wait_focus "$1" "$2"
    e2e_expect_eq "$(e2e_transient_for "$1")" "$APP_WIN" "$2: transient for the main window"
    e2e_expect_centred "$1" "$APP_WIN" "$2"
    e2e_expect_box_frame "$1" "$2"
}

app_start "$program"
main_before=$(app_memo_text MemoScript)

app_click ButtonProc
box=$(app_wait_dialog)
expect_owned_box "$box" "script message box"
e2e_screenshot message_box "$box" >/dev/null
xdotool keydown Return
sleep 0.7
xdotool keyup Return
app_wait_dialog_gone "$box"
input=$(app_wait_dialog 'Информация')
sleep 0.5
app_dialogs | grep -qx "$input" || e2e_fail "the held Return's auto-repeat answered the input box"
expect_owned_box "$input" "script input box"
e2e_screenshot input_box "$input" >/dev/null
xdotool key ctrl+a ctrl+c
sleep 0.2
e2e_expect_eq "$(app_clipboard)" "100" "the input box keeps its default text"
xdotool key ctrl+a 3 Return
app_wait_dialog_gone "$input"
e2e_wait_focus "$APP_WIN" "after the input box"

app_click ButtonProc
box=$(app_wait_dialog)
xdotool key Return
app_wait_dialog_gone "$box"
input=$(app_wait_dialog 'Информация')
e2e_wait_focus "$input" "second input box"
xdotool key Escape
report=$(app_wait_dialog 'String-Debug')
e2e_wait_focus "$report" "error report"
e2e_expect_centred "$report" screen "error report"
e2e_expect_box_frame "$report" "error report"
xdotool key Return
app_wait_dialog_gone "$report"
failure=$(app_wait_dialog)
expect_owned_box "$failure" "failure box"
e2e_screenshot failure_box "$failure" >/dev/null
xdotool key Return
app_wait_dialog_gone "$failure"
e2e_wait_focus "$APP_WIN" "after the failure box"
app_expect_no_dialog "after the boxes"

result=$(app_memo_text MemoResult)
e2e_expect_eq "$(head -n 4 <<<"$result")" "$(seq 0 3)" "the answer 3 from the keyboard"
e2e_expect_eq "$(app_memo_text MemoScript)" "$main_before" "the script is unchanged"
app_finish
