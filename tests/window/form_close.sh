#!/usr/bin/env bash
# The form element in a real window: placed where a centred Windows window's client area would be,
# kept at its minimum size when the user makes it smaller, and closed politely, which raises the
# close events in order and ends the program with exit code 0 without returning from Run.
source "${E2E_HARNESS:-$(dirname "$0")/../e2e/harness.sh}"
program=${1:?usage: form_close.sh PROGRAM}

e2e_start_display
e2e_launch "$program"
win=$(e2e_wait_window "$E2E_PID" 'Form Demo')
log="$E2E_DIR/program.log"
for ((i = 0; i < 50; i++)); do grep -q 'form.onStart' "$log" && break; sleep 0.1; done
e2e_expect_eq "$(grep -E '^[[:alnum:].]+=' "$log")" "form.onAppStart=null
Edit1.onAppStart=null
Edit2.onAppStart=null
form.onStart=null" "start events"

# Shown after the start-up, the window has the keyboard focus.
for ((i = 0; i < 50; i++)); do [ "$(xdotool getwindowfocus)" = "$win" ] && break; sleep 0.1; done
e2e_expect_eq "$(xdotool getwindowfocus)" "$win" "window with the focus"

# The harness's screen is 1280 x 1024: a Windows frame at (212, 296) has its client area 8 and 30
# pixels in; a manager's own frame goes around that same client area.
e2e_expect_eq "$(e2e_window_geometry "$win")" "220 326 839 394" "client position and size"
e2e_screenshot form "$win" >/dev/null

# Smaller than the constraints (800 x 300 outer): the window goes back to its minimum.
xdotool windowsize "$win" 300 200
for ((i = 0; i < 50; i++)); do
    size=$(e2e_window_geometry "$win" | cut -d' ' -f3,4)
    [ "$size" = "784 262" ] && break
    sleep 0.1
done
e2e_expect_eq "$size" "784 262" "client size at the minimum"

e2e_close "$win"
e2e_expect_exit "$E2E_PID" 0
e2e_expect_eq "$(grep -E '^[[:alnum:].]+=' "$log" | tail -n 4)" "form.onAppClose=null
Edit1.onAppClose=null
Edit2.onAppClose=null
form.onClose=null" "close events"
if grep -q -e 'Run returned' -e 'scheme destroyed' "$log"; then e2e_fail "Run returned on the ordinary close"; fi
e2e_pass
