#!/usr/bin/env bash
# A procedure that never ends (added to the script, rebuilt with UpdateScript, called by MyProc):
# after the script control's 10 seconds
# the question whether to stop it comes up like every owned box (the focus, transient for and
# centred on the main window, no minimise button, the caption whole); Yes stops the script, the
# error report and the failure's message follow, and the program carries on.
source "$(dirname "$0")/app.sh"
program=${1:?usage: timeout_question.sh PROGRAM}

app_start "$program"
app_click MemoScript
e2e_key "$APP_WIN" ctrl+End Return
for line in 'sub spin' do loop 'end sub'; do
    e2e_type "$APP_WIN" "$line"
    e2e_key "$APP_WIN" Return
done
app_click ButtonUpdate
app_expect_no_dialog "after UpdateScript"
app_set_edit EditStatement 'spin'
app_click ButtonMyProc
E2E_TIMEOUT=30 question=$(E2E_TIMEOUT=30 app_wait_dialog 'Script Control')
e2e_wait_focus "$question" "timeout question"
e2e_expect_eq "$(e2e_transient_for "$question")" "$APP_WIN" "timeout question: transient for the main window"
e2e_expect_centred "$question" "$APP_WIN" "timeout question"
e2e_expect_box_frame "$question" "timeout question"
app_expect_match "$(app_dialog_text "$question")" "Do you want to stop it" "question text"
e2e_screenshot question "$question" >/dev/null
xdotool key Return # Yes, the default button
app_wait_dialog_gone "$question"

# What follows the stop: each box answered with Return until none is left.
for ((i = 0; i < 5; i++)); do
    box=$(app_dialogs | head -n1)
    if [ -z "$box" ]; then
        sleep 0.5
        box=$(app_dialogs | head -n1)
        [ -z "$box" ] && break
    fi
    e2e_wait_focus "$box" "box after the stop"
    e2e_log "after the stop: $(xdotool getwindowname "$box")"
    xdotool key Return
    app_wait_dialog_gone "$box"
done
app_expect_no_dialog "after the stopped script"
e2e_wait_focus "$APP_WIN" "main window after the boxes"
app_click ButtonFunc
e2e_expect_eq "$(app_memo_text MemoResult)" "Русский тест - 1" "doFunc after the stopped script"
app_finish
