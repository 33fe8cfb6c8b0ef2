#!/usr/bin/env bash
# The workbench under a monkey: kv_monkey does ACTIONS random user actions (every button, typing
# and pasting ASCII, Cyrillic and random bytes into both memos and the edit box, keys, a broken
# script for UpdateScript, resizing, a random answer to every box). The program must never end
# meanwhile (a crash, a sanitizer's report) and never print a Qt warning (QT_FATAL_WARNINGS makes
# one end it), and closing it at the end must end it with exit code 0.
# KV_MONKEY_ACTIONS and KV_MONKEY_SEED (a number, or "random") replace the fixed count and seed
# for a longer run on demand; the seed is in the log, so a failure can be replayed.
source "$(dirname "$0")/app.sh"
program=${1:?usage: monkey.sh PROGRAM MONKEY ACTIONS SEED [PACE-MS]}
monkey=${2:?}
actions=${KV_MONKEY_ACTIONS:-${3:?}}
seed=${KV_MONKEY_SEED:-${4:?}}
pace=${5:-8}
[ "$seed" = random ] && seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')

export QT_FATAL_WARNINGS=1
# The one exception: the monkey serves the clipboard itself and takes it from the program within
# milliseconds of the program's own cut or copy, so Qt may find it lost its fresh ownership at once
# ("Cannot set X11 selection owner"); that race is between two clients at machine speed, not a
# fault of the program, and no user can cause it.
export QT_LOGGING_RULES=qt.qpa.clipboard.warning=false
app_start "$program"
e2e_log "monkey: $actions actions, seed $seed, $pace ms between them"
"$monkey" "$E2E_PID" "$APP_WIN" "$actions" "$seed" "$pace" >"$E2E_DIR/monkey.log" 2>&1
status=$?
tail -n 1 "$E2E_DIR/monkey.log" >&2
case $status in
0) ;;
2) e2e_fail "the program ended during the monkey's run (seed $seed; last actions: $(tail -n 4 "$E2E_DIR/monkey.log" | tr '\n' ';'))" ;;
*) e2e_fail "the monkey stopped with status $status (seed $seed): $(tail -n 2 "$E2E_DIR/monkey.log" | tr '\n' ';')" ;;
esac
e2e_screenshot after_monkey "$APP_WIN" >/dev/null
app_finish
