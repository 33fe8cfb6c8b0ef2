# Helpers for the application's end-to-end tests, on top of tests/e2e/harness.sh: the controls of
# the main window found by their place in the window, the memos read back through the clipboard,
# and the dialogs the application opens.
#
#   source "$(dirname "$0")/app.sh"
#   app_start "$program"                 # display, program, main window in APP_WIN
#   app_click ButtonFunc                 # clicks a control by its name in the scheme
#   text=$(app_memo_text MemoResult)     # the memo's text (UTF-8, LF line ends)
#   box=$(app_wait_dialog)               # the next window besides the main one
#   app_finish                           # closes the main window, expects exit code 0

E2E_NAME=${E2E_NAME:-$(basename "$0" .sh)}
source "${E2E_HARNESS:-$(dirname "${BASH_SOURCE[0]}")/../e2e/harness.sh}"

# The scheme's controls: left top width height and the anchored edges (l t r b), in the client
# coordinates of the form as the scheme writes them.
declare -A APP_CONTROL=(
    [ButtonFunc]="15 65 75 24 lt"
    [MemoScript]="100 25 435 325 ltrb"
    [ButtonProc]="15 25 75 24 lt"
    [MemoResult]="555 25 270 325 trb"
    [ButtonClearScript]="460 360 75 24 rb"
    [ButtonClearResult]="750 360 75 24 rb"
    [EditStatement]="180 360 185 20 lrb"
    [ButtonMyProc]="95 360 75 24 lb"
    [ButtonUpdate]="375 360 75 24 rb"
    [LabelScript]="100 5 58 17 lt"
    [LabelResult]="555 5 108 17 tr"
)
APP_TITLE="VBScriptVCL v1.0"
APP_WIN=
APP_BASE_W= # the client size right after start-up; anchored controls move with changes to it
APP_BASE_H=

# app_client_size: prints the main window's client width and height.
app_client_size() {
    e2e_window_geometry "$APP_WIN" | cut -d' ' -f3,4
}

app_start() {
    e2e_start_display
    e2e_launch "$1"
    APP_WIN=$(e2e_wait_window "$E2E_PID" "^${APP_TITLE//./\\.}\$")
    sleep 0.3 # the first paint
    read -r APP_BASE_W APP_BASE_H < <(app_client_size)
}

# app_rect NAME: prints the control's left top width height at the window's present size.
app_rect() {
    local placement=${APP_CONTROL[$1]:?unknown control $1}
    local l t w h a cw ch dx dy
    read -r l t w h a <<<"$placement"
    read -r cw ch < <(app_client_size)
    dx=$((cw - APP_BASE_W))
    dy=$((ch - APP_BASE_H))
    if [[ $a == *r* ]]; then if [[ $a == *l* ]]; then w=$((w + dx)); else l=$((l + dx)); fi; fi
    if [[ $a == *b* ]]; then if [[ $a == *t* ]]; then h=$((h + dy)); else t=$((t + dy)); fi; fi
    echo "$l $t $w $h"
}

# app_point NAME [FX FY]: a point inside the control, FX and FY in percent of its size (50 50).
app_point() {
    local l t w h
    read -r l t w h < <(app_rect "$1")
    echo "$((l + w * ${2:-50} / 100)) $((t + h * ${3:-50} / 100))"
}

# app_click NAME [FX FY]
app_click() {
    local x y
    read -r x y < <(app_point "$@")
    e2e_click "$APP_WIN" "$x" "$y"
    sleep 0.15
}

# app_clear_clipboard: puts a marker on the clipboard, so that a copy of nothing reads as empty.
APP_CLIP_MARK=$'\x01nothing copied\x01'
app_clear_clipboard() {
    printf '%s' "$APP_CLIP_MARK" | xclip -selection clipboard -i >/dev/null 2>&1
}

# app_clipboard: the clipboard's text, empty when nothing was copied onto the marker.
app_clipboard() {
    local text
    text=$(e2e_clipboard)
    [ "$text" = "$APP_CLIP_MARK" ] || printf '%s' "$text" | tr -d '\r'
}

# app_memo_text NAME: clicks into the memo and prints its whole text, CR LF turned into LF.
app_memo_text() {
    app_click "$1" 50 50
    app_clear_clipboard
    e2e_key "$APP_WIN" ctrl+a ctrl+c
    sleep 0.2
    app_clipboard
}

# app_set_edit NAME TEXT: replaces the text of a one-line edit box with ASCII text.
app_set_edit() {
    app_click "$1"
    e2e_key "$APP_WIN" ctrl+a BackSpace
    e2e_type "$APP_WIN" "$2"
}

# app_dialogs: the ids of the visible windows of the program besides the main window.
app_dialogs() {
    xdotool search --onlyvisible --all --pid "$E2E_PID" 2>/dev/null | grep -vx "$APP_WIN"
}

# app_wait_dialog [NAME-REGEX]: waits for a window besides the main one and prints its id.
app_wait_dialog() {
    local deadline=$((SECONDS + E2E_TIMEOUT)) id name
    while ((SECONDS < deadline)); do
        for id in $(app_dialogs); do
            name=$(xdotool getwindowname "$id" 2>/dev/null)
            if [ -z "${1:-}" ] || [[ $name =~ $1 ]]; then
                sleep 0.2 # let it take the keyboard
                echo "$id"
                return 0
            fi
        done
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended while a dialog${1:+ /$1/} was awaited"
        sleep 0.1
    done
    e2e_fail "no dialog${1:+ named /$1/} appeared within ${E2E_TIMEOUT}s"
}

# app_dialog_text ID: the text of a message box, copied with ctrl+c as a user would.
app_dialog_text() {
    app_clear_clipboard
    e2e_key "$1" ctrl+c
    sleep 0.2
    app_clipboard
}

# app_wait_dialog_gone ID
app_wait_dialog_gone() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    while app_dialogs | grep -qx "$1"; do
        ((SECONDS < deadline)) || e2e_fail "dialog $1 is still open"
        sleep 0.1
    done
}

# app_expect_no_dialog WHAT: fails when the program shows any window besides the main one.
app_expect_no_dialog() {
    local open
    open=$(app_dialogs)
    [ -z "$open" ] || e2e_fail "$1: unexpected dialog '$(xdotool getwindowname "$(head -n1 <<<"$open")")'"
}

# app_expect_match ACTUAL REGEX WHAT
app_expect_match() {
    [[ $1 =~ $2 ]] || e2e_fail "$3: got '$1', expected to match /$2/"
}

# app_finish: closes the main window as a window manager would; the program must end with 0.
app_finish() {
    e2e_close "$APP_WIN"
    e2e_expect_exit "$E2E_PID" 0
    e2e_pass
}
