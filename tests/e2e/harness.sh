# End-to-end harness: a private Xvfb display, the program under test in a real window, and a
# user's hands (xdotool, the clipboard), with screenshots and logs kept as artifacts.
#
# Use it from a bash test script:
#
#   source "$(dirname "$0")/harness.sh"      # or the path CTest passes in E2E_HARNESS
#   e2e_start_display                        # own Xvfb on a free display; torn down on exit
#   e2e_launch "$program" /vk                # starts the program; its pid in E2E_PID
#   win=$(e2e_wait_window "$E2E_PID" 'Kelvra Info')   # a visible window of that pid (name regex)
#   e2e_expect_eq "$(e2e_window_name "$win")" "Kelvra Info" "about box caption"
#   e2e_screenshot about_box "$win"          # build/artifacts/<test>/about_box.png
#   e2e_key "$win" Return                    # focus the window, press keys (xdotool key names)
#   e2e_type "$win" 'ASCII text'             # type ASCII; e2e_paste "$win" 'Кириллица' for the rest
#   e2e_click "$win" 40 12                   # click at a point inside the window
#   e2e_copy_all "$win"                      # ctrl+a ctrl+c, then prints the clipboard
#   e2e_close "$win"                         # WM_DELETE_WINDOW, as a window manager closes it
#   e2e_expect_exit "$E2E_PID" 0             # waits (E2E_TIMEOUT seconds) for that exit code
#                                            # (e2e_wait_exit PID sets E2E_EXIT instead)
#   e2e_pass
#
# Environment: E2E_WM_CLOSE (the kv_wm_close helper; CTest sets it), E2E_ARTIFACTS (default
# build/artifacts under the source tree), E2E_NAME (the test's name, default: the script's),
# E2E_TIMEOUT (seconds to wait for windows and exits, default 20), E2E_WM (none: a bare X server,
# the default; openbox: Openbox manages the display, started by e2e_start_display, or by the test
# itself with e2e_start_wm when E2E_WM_LATER is set). The program runs with QT_QPA_PLATFORM=xcb on
# the private display; its output goes to <artifacts>/<test>/program.log. Every failure prints the
# reason, keeps a screenshot of the whole screen and exits non-zero.
#
# Under a window manager a program's top-level windows sit inside the manager's frames: the
# windows found here are always the client windows (a window of the program's pid, and under a
# manager one that carries WM_STATE Normal, i.e. managed and shown). The keyboard goes to a window
# the way a user gives it: a bare server lets anyone set the focus, a manager is asked to
# activate the window, as a click on it or on its taskbar entry would.

set -uo pipefail

E2E_NAME=${E2E_NAME:-$(basename "${BASH_SOURCE[1]:-e2e}" .sh)}
E2E_ARTIFACTS=${E2E_ARTIFACTS:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/artifacts}
E2E_DIR="$E2E_ARTIFACTS/$E2E_NAME"
E2E_TIMEOUT=${E2E_TIMEOUT:-20}
E2E_WM_CLOSE=${E2E_WM_CLOSE:-kv_wm_close}
E2E_WM=${E2E_WM:-none}
E2E_XVFB_PID=
E2E_WM_PID=
E2E_PID=
E2E_TMP=$(mktemp -d)
mkdir -p "$E2E_DIR"

e2e_log() { printf '[%s] %s\n' "$E2E_NAME" "$*" >&2; }

e2e_cleanup() {
    if [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null; then
        kill "$E2E_PID" 2>/dev/null
        sleep 0.2
        kill -9 "$E2E_PID" 2>/dev/null
    fi
    if [ -n "$E2E_WM_PID" ]; then
        kill "$E2E_WM_PID" 2>/dev/null
        wait "$E2E_WM_PID" 2>/dev/null
    fi
    if [ -n "$E2E_XVFB_PID" ]; then
        kill "$E2E_XVFB_PID" 2>/dev/null
        wait "$E2E_XVFB_PID" 2>/dev/null
    fi
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

e2e_fail() {
    e2e_log "FAIL: $*"
    if [ -n "${DISPLAY:-}" ] && [ -n "$E2E_XVFB_PID" ]; then
        e2e_screenshot failure >/dev/null 2>&1
    fi
    [ -f "$E2E_DIR/program.log" ] && sed 's/^/  program: /' "$E2E_DIR/program.log" >&2
    exit 1
}

e2e_pass() {
    e2e_log "passed"
    exit 0
}

# Starts Xvfb on a display it chooses itself (so parallel tests never collide).
e2e_start_display() {
    local fifo="$E2E_TMP/display"
    : >"$fifo"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" 2>"$E2E_DIR/xvfb.log" &
    E2E_XVFB_PID=$!
    local i
    for ((i = 0; i < 100; i++)); do
        if [ -s "$fifo" ]; then
            export DISPLAY=":$(tr -d '[:space:]' <"$fifo")"
            if xdpyinfo >/dev/null 2>&1; then
                e2e_log "display $DISPLAY (window manager: $E2E_WM)"
                [ "$E2E_WM" = none ] || [ -n "${E2E_WM_LATER:-}" ] || e2e_start_wm --wait
                return 0
            fi
        fi
        kill -0 "$E2E_XVFB_PID" 2>/dev/null || e2e_fail "Xvfb did not start (see $E2E_DIR/xvfb.log)"
        sleep 0.1
    done
    e2e_fail "Xvfb did not open a display"
}

# e2e_wm_running: true once a window manager has announced itself on the display.
e2e_wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# e2e_start_wm [--wait]: starts the manager named by E2E_WM (with its stock settings, not the
# user's); with --wait, returns once it manages the display.
e2e_start_wm() {
    case $E2E_WM in
    openbox)
        command -v openbox >/dev/null || e2e_fail "openbox is not installed (scripts/setup installs it)"
        mkdir -p "$E2E_TMP/config"
        XDG_CONFIG_HOME="$E2E_TMP/config" openbox --sm-disable >"$E2E_DIR/wm.log" 2>&1 &
        E2E_WM_PID=$!
        ;;
    *) e2e_fail "unknown window manager '$E2E_WM'" ;;
    esac
    [ "${1:-}" = --wait ] || return 0
    local i
    for ((i = 0; i < 100; i++)); do
        e2e_wm_running && return 0
        kill -0 "$E2E_WM_PID" 2>/dev/null || e2e_fail "$E2E_WM did not start (see $E2E_DIR/wm.log)"
        sleep 0.1
    done
    e2e_fail "$E2E_WM did not take the display"
}

# e2e_managed WINDOW: true when no manager runs, or the manager shows the window normally.
e2e_managed() {
    [ "$E2E_WM" = none ] && return 0
    xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Normal'
}

# e2e_launch PROGRAM ARGS...: starts the program on the display; sets E2E_PID.
e2e_launch() {
    [ -x "$1" ] || e2e_fail "no program at $1"
    mkdir -p -m 700 "$E2E_TMP/runtime" # Qt wants a private runtime folder, and says so without one
    XDG_RUNTIME_DIR="$E2E_TMP/runtime" QT_QPA_PLATFORM=xcb "$@" >"$E2E_DIR/program.log" 2>&1 &
    E2E_PID=$!
    e2e_log "started $* (pid $E2E_PID)"
}

# e2e_wait_window PID [NAME-REGEX]: prints the id of a visible window of the process.
e2e_wait_window() {
    local pid=$1 name=${2:-} deadline=$((SECONDS + E2E_TIMEOUT)) ids id
    while ((SECONDS < deadline)); do
        if [ -n "$name" ]; then
            ids=$(xdotool search --onlyvisible --all --pid "$pid" --name "$name" 2>/dev/null)
        else
            ids=$(xdotool search --onlyvisible --all --pid "$pid" 2>/dev/null)
        fi
        for id in $ids; do
            if e2e_managed "$id"; then
                echo "$id"
                return 0
            fi
        done
        kill -0 "$pid" 2>/dev/null || e2e_fail "process $pid ended before showing a window${name:+ named /$name/}"
        sleep 0.1
    done
    e2e_fail "no visible window${name:+ named /$name/} of process $pid within ${E2E_TIMEOUT}s"
}

e2e_window_name() { xdotool getwindowname "$1"; }

# e2e_window_count PID: how many visible windows the process shows.
e2e_window_count() { xdotool search --onlyvisible --all --pid "$1" 2>/dev/null | wc -l; }

# e2e_window_geometry WINDOW: prints the client area's left top width height on the screen (xdotool's
# own geometry counts a manager's frame offset twice).
e2e_window_geometry() {
    xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}'
}

# e2e_focused WINDOW: true when the window has the keyboard focus.
e2e_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# e2e_focus WINDOW: gives the window the keyboard: on a bare server the harness sets the focus, a
# manager is asked to activate the window (as a click on its taskbar entry does).
e2e_focus() {
    e2e_focused "$1" && return 0
    if [ "$E2E_WM" = none ]; then
        xdotool windowraise "$1" windowfocus --sync "$1" 2>/dev/null || e2e_fail "cannot focus window $1"
    else
        xdotool windowactivate --sync "$1" 2>/dev/null || e2e_fail "the manager did not activate window $1"
    fi
}

# e2e_key WINDOW KEY...: presses keys (xdotool names: Return, Escape, ctrl+a, Tab ...).
e2e_key() {
    local win=$1
    shift
    e2e_focus "$win"
    xdotool key --delay 30 "$@" || e2e_fail "xdotool key $*"
}

# e2e_type WINDOW TEXT: types ASCII text.
e2e_type() {
    e2e_focus "$1"
    xdotool type --delay 20 -- "$2" || e2e_fail "xdotool type"
}

# e2e_paste WINDOW TEXT: puts UTF-8 text on the clipboard and pastes it (safe for Cyrillic).
e2e_paste() {
    printf '%s' "$2" | xclip -selection clipboard -i -loops 1 &
    sleep 0.2
    e2e_key "$1" ctrl+v
    wait $! 2>/dev/null
}

# e2e_clipboard: prints the clipboard's text.
e2e_clipboard() { xclip -o -selection clipboard 2>/dev/null; }

# e2e_copy_all WINDOW: selects everything in the focused control, copies it and prints it.
e2e_copy_all() {
    e2e_key "$1" ctrl+a ctrl+c
    sleep 0.2
    e2e_clipboard
}

# e2e_click WINDOW X Y [BUTTON]: clicks at a point relative to the window.
e2e_click() {
    xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}" || e2e_fail "click at $2,$3"
}

# e2e_screenshot NAME [WINDOW]: saves <artifacts>/<test>/NAME.png of the window or the screen.
e2e_screenshot() {
    local out="$E2E_DIR/$1.png" raw="$E2E_TMP/$1.xwd"
    if [ -n "${2:-}" ]; then xwd -silent -id "$2" -out "$raw"; else xwd -silent -root -out "$raw"; fi &&
        convert "xwd:$raw" "png:$out" && e2e_log "screenshot $out" && echo "$out"
}

# e2e_close WINDOW: asks the window to close, as a window manager would.
e2e_close() { "$E2E_WM_CLOSE" "$1" || e2e_fail "cannot close window $1 politely"; }

# e2e_wait_exit PID: waits for the process (a child of this shell: do not call it inside $(...))
# to end; sets E2E_EXIT to its exit code, or to "timeout" after killing it.
e2e_wait_exit() {
    local pid=$1 deadline=$((SECONDS + E2E_TIMEOUT))
    while kill -0 "$pid" 2>/dev/null; do
        if ((SECONDS >= deadline)); then
            e2e_screenshot hanging >/dev/null 2>&1
            kill -9 "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
            E2E_EXIT=timeout
            return 1
        fi
        sleep 0.1
    done
    wait "$pid"
    E2E_EXIT=$?
    [ "$pid" = "$E2E_PID" ] && E2E_PID=
    return 0
}

# e2e_expect_exit PID CODE: fails unless the process ends with that exit code in time.
e2e_expect_exit() {
    e2e_wait_exit "$1"
    [ "$E2E_EXIT" = "$2" ] || e2e_fail "process $1 ended with '$E2E_EXIT', expected $2"
}

# e2e_wait_focus WINDOW WHAT: waits until the window has the keyboard focus by itself (nobody here
# gives it), or fails.
e2e_wait_focus() {
    local i
    for ((i = 0; i < 40; i++)); do
        e2e_focused "$1" && return 0
        sleep 0.05
    done
    e2e_fail "$2: the focus is on $(xdotool getwindowfocus 2>/dev/null), not on window $1"
}

# e2e_expect_centred WINDOW OVER WHAT: the window's client area is centred on the client area of
# window OVER, or on the screen when OVER is "screen" (within a few pixels: frames differ).
e2e_expect_centred() {
    local x y w h ox oy ow oh dx dy
    read -r x y w h < <(e2e_window_geometry "$1")
    if [ "$2" = screen ]; then
        read -r ow oh < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')
        ox=0
        oy=0
    else
        read -r ox oy ow oh < <(e2e_window_geometry "$2")
    fi
    dx=$((x + w / 2 - ox - ow / 2))
    dy=$((y + h / 2 - oy - oh / 2))
    ((dx >= -16 && dx <= 16 && dy >= -16 && dy <= 16)) ||
        e2e_fail "$3: centre off by $dx,$dy (window $x,$y ${w}x$h over $ox,$oy ${ow}x$oh)"
}

# e2e_transient_for WINDOW: prints the window its WM_TRANSIENT_FOR names (decimal), or nothing.
e2e_transient_for() {
    local id
    id=$(xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | grep -o '0x[0-9a-f]*')
    [ -n "$id" ] && echo $((id))
}

# e2e_expect_box_frame WINDOW WHAT: a box's title bar: no minimise or maximise button, and room for
# the whole caption. Openbox (when it manages the display) reports the buttons it offers in
# _NET_WM_ALLOWED_ACTIONS and writes captions in DejaVu Sans Bold 8 pt between the window icon and
# the close button; on a bare server the box's Motif hints must ask for neither function.
e2e_expect_box_frame() {
    local caption actions functions text_width width
    if [ "$E2E_WM" = openbox ]; then
        actions=$(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS)
        [[ $actions == *MINIMIZE* || $actions == *MAXIMIZE* ]] && e2e_fail "$2: the manager offers: $actions"
    else
        functions=$(xprop -id "$1" _MOTIF_WM_HINTS | awk -F'[=,]' '{print $3}')
        [ -n "$functions" ] || e2e_fail "$2: no Motif hints"
        (((functions & 0x18) == 0)) || e2e_fail "$2: Motif functions $functions allow minimise or maximise"
    fi
    caption=$(xdotool getwindowname "$1")
    text_width=$(convert -font DejaVu-Sans-Bold -pointsize 8 -density 96 label:"$caption" -format %w info:)
    read -r _ _ width _ < <(e2e_window_geometry "$1")
    ((width >= text_width + 60)) || e2e_fail "$2: '$caption' needs $((text_width + 60)) pixels, the box is $width wide"
}

# e2e_expect_eq ACTUAL EXPECTED WHAT
e2e_expect_eq() {
    [ "$1" = "$2" ] || e2e_fail "$3: got '$1', expected '$2'"
}
