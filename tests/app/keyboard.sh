#!/usr/bin/env bash
# The window from the keyboard, as on Windows: at start doFunc has the focus, shows it, and Return
# presses it; Tab moves into the script memo and out of it again (no tab character is typed there) to
# doProc, whose Return opens the message box; after both boxes the focus is back on doProc, and
# keypad Enter presses it again. A click into the edit box gives it the focus, Tab moves on to
# MyProc in tab order, and Return runs the statement. Ctrl+Tab types a tab into a memo.
source "$(dirname "$0")/app.sh"
program=${1:?usage: keyboard.sh PROGRAM}

# control_image NAME FILE: a picture of the control as the window shows it now.
control_image() {
    local l t w h
    read -r l t w h < <(app_rect "$1")
    xwd -silent -id "$APP_WIN" | convert xwd:- -crop "${w}x${h}+${l}+${t}" +repage "$2"
}

# press KEY...: keys to whatever has the focus (nothing here moves it).
press() { xdotool key --delay 40 "$@"; }

# answer_proc ANSWER: answers doProc's two boxes from the keyboard.
answer_proc() {
    local box input
    box=$(app_wait_dialog)
    e2e_wait_focus "$box" "message box"
    press Return
    app_wait_dialog_gone "$box"
    input=$(app_wait_dialog 'Информация')
    e2e_wait_focus "$input" "input box"
    press ctrl+a "$1" Return
    app_wait_dialog_gone "$input"
    e2e_wait_focus "$APP_WIN" "main window after the boxes"
}

str1="$(dirname "$0")/../../app/resources/STR1"
script=$(tr -d '\000' <"$str1" | iconv -f CP1251 -t UTF-8 | tr -d '\r')

app_start "$program"
e2e_wait_focus "$APP_WIN" "main window at start"
control_image ButtonFunc "$E2E_DIR/dofunc_focused.png"
press Return
sleep 0.2
press Tab Tab # into the memo, out of it to doProc
sleep 0.2
control_image ButtonFunc "$E2E_DIR/dofunc_unfocused.png"
difference=$(compare -metric AE "$E2E_DIR/dofunc_focused.png" "$E2E_DIR/dofunc_unfocused.png" null: 2>&1)
((${difference%% *} > 20)) || e2e_fail "doFunc looks the same with and without the focus ($difference pixels differ)"
press Return
answer_proc 1
press KP_Enter # doProc still has the focus
answer_proc 2
result=$(app_memo_text MemoResult)
app_expect_match "$result" $'^Русский тест - 1\n0\n1\n\n' "doFunc by Return, then doProc answered 1"
app_expect_match "$result" $'\n0\n1\n2\n\n' "doProc again by keypad Enter, answered 2"
e2e_expect_eq "$(app_memo_text MemoScript)" "$script" "the script after Tab went through it"

app_click ButtonClearResult
app_click EditStatement
press Tab Return
sleep 0.3
e2e_expect_eq "$(app_memo_text MemoResult)" "20.3335150854235" "MyProc reached by Tab from the edit box"

app_click MemoResult
press ctrl+End ctrl+Tab x
e2e_expect_eq "$(app_memo_text MemoResult)" $'20.3335150854235\n\tx' "Ctrl+Tab in a memo"
app_finish
