#!/usr/bin/env bash
# The program on Wayland (weston's headless compositor, Qt's wayland platform): its window is
# made, configured by the compositor and drawn, which needs the start-up to have run; asked to end
# (SIGTERM, the compositor has no close button that a script could press), it closes the ordinary
# way and ends with exit code 0. Wayland's own protocol log, in the program's log, is the record
# of what was shown; any other line there is a complaint of the program.
source "$(dirname "$0")/harness.sh"
program=${1:?usage: wayland_smoke.sh PROGRAM}
command -v weston >/dev/null || e2e_fail "weston is not installed (scripts/setup installs it)"

runtime=$(mktemp -d) # mode 0700, as the compositor and Qt want it
WESTON_PID=
trap 'if [ -n "$WESTON_PID" ]; then kill "$WESTON_PID" 2>/dev/null; wait "$WESTON_PID" 2>/dev/null; fi
      e2e_cleanup; rm -rf "$runtime"' EXIT

XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=kv-wayland --idle-time=0 \
    >"$E2E_DIR/weston.log" 2>&1 &
WESTON_PID=$!
for ((i = 0; i < 100; i++)); do
    [ -S "$runtime/kv-wayland" ] && break
    kill -0 "$WESTON_PID" 2>/dev/null || e2e_fail "weston did not start (see $E2E_DIR/weston.log)"
    sleep 0.1
done
[ -S "$runtime/kv-wayland" ] || e2e_fail "weston opened no socket"

XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=kv-wayland QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client \
    "$program" >"$E2E_DIR/program.log" 2>&1 &
E2E_PID=$!
e2e_log "started $program on Wayland (pid $E2E_PID)"

# shown: a toplevel with the title, configured, acknowledged, and a buffer committed after that.
shown() {
    awk '/xdg_toplevel@[0-9]+\.set_title\("VBScriptVCL v1\.0"\)/ {titled = 1}
         titled && /xdg_toplevel@[0-9]+\.configure\(/ {configured = 1}
         configured && /ack_configure\(/ {acked = 1}
         acked && /wl_surface@[0-9]+\.attach\(wl_buffer/ {attached = 1}
         attached && /wl_surface@[0-9]+\.commit\(\)/ {found = 1}
         END {exit !found}' "$E2E_DIR/program.log"
}
deadline=$((SECONDS + E2E_TIMEOUT))
until shown; do
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended before its window was shown"
    ((SECONDS < deadline)) || e2e_fail "no window shown on Wayland within ${E2E_TIMEOUT}s"
    sleep 0.1
done
e2e_log "window shown"
if grep -v -e '^\[' -e '^ *$' "$E2E_DIR/program.log" | grep -q .; then
    e2e_fail "the program printed: $(grep -v -e '^\[' -e '^ *$' "$E2E_DIR/program.log" | head -n 3)"
fi

kill -TERM "$E2E_PID"
e2e_expect_exit "$E2E_PID" 0
e2e_pass
