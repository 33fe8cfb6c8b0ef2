#!/usr/bin/env bash
# Under a window manager that starts in the same moment as the program: the main window comes up
# by itself, managed, in the normal state, centred and with the keyboard focus. The user minimises
# it with the manager and brings it back from the taskbar (the manager's activation): it returns
# with its contents, and the start-up does not run again (the script keeps its state).
E2E_WM_LATER=1
source "$(dirname "$0")/app.sh"
program=${1:?usage: wm_session.sh PROGRAM}
[ "$E2E_WM" != none ] || e2e_fail "this case needs a window manager (E2E_WM)"

# wm_state WINDOW: Normal, Iconic or Withdrawn (no WM_STATE).
wm_state() {
    local state
    state=$(xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p')
    echo "${state:-Withdrawn}"
}

e2e_start_display
e2e_launch "$program"
e2e_start_wm
APP_WIN=$(e2e_wait_window "$E2E_PID" "^${APP_TITLE//./\\.}\$")
e2e_wait_focus "$APP_WIN" "main window after start-up"
e2e_expect_eq "$(e2e_window_geometry "$APP_WIN")" "220 326 839 394" "client position and size"
read -r APP_BASE_W APP_BASE_H < <(app_client_size)

app_click ButtonFunc
e2e_expect_eq "$(app_memo_text MemoResult)" "Русский тест - 1" "doFunc before minimising"

xdotool windowminimize --sync "$APP_WIN" || e2e_fail "the manager did not minimise the window"
e2e_expect_eq "$(wm_state "$APP_WIN")" Iconic "state after minimising"
sleep 0.3
e2e_expect_eq "$(wm_state "$APP_WIN")" Iconic "the program leaves a minimised window alone"

xdotool windowactivate --sync "$APP_WIN" || e2e_fail "the manager did not restore the window"
e2e_expect_eq "$(wm_state "$APP_WIN")" Normal "state after restoring"
e2e_wait_focus "$APP_WIN" "main window after restoring"
# The manager may animate the way back; the window ends where it was.
for ((i = 0; i < 40; i++)); do
    [ "$(e2e_window_geometry "$APP_WIN")" = "220 326 839 394" ] && break
    sleep 0.05
done
e2e_expect_eq "$(e2e_window_geometry "$APP_WIN")" "220 326 839 394" "client position after restoring"
e2e_screenshot restored "$APP_WIN" >/dev/null
e2e_expect_eq "$(app_memo_text MemoResult)" "Русский тест - 1" "results after restoring"
app_click ButtonFunc
e2e_expect_eq "$(app_memo_text MemoResult)" $'Русский тест - 1\nРусский тест - 2' "doFunc after restoring"
app_finish
