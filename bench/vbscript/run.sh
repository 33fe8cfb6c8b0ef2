#!/usr/bin/env bash
# Runs each benchmark in VBScript (our engine) and in Lua 5.4 in the same session and prints the
# median times and the time ratio ours/Lua. Both versions print the same result, which is checked.
# usage: run.sh path/to/vbscript [lua]   (BENCH_ONLY="loop fib" runs only those of the language benchmarks)
set -euo pipefail
cd "$(dirname "$0")"
engine=${1:?usage: run.sh path/to/vbscript [lua]}
lua=${2:-lua5.4}
. ../timing.sh
printf "%-18s %10s %10s %8s\n" benchmark "ours (s)" "lua (s)" ratio
status=0
logs=0 count=0 # for the geometric mean of the time ratios
# lib/ holds the function library's workloads: a Dictionary of 100,000 keys, RegExp replace with group
# references.
for name in ${BENCH_ONLY:-loop fib append sort calls strings classes regexp lib/dictionary lib/regexp_replace}; do
  # Fifteen runs each, the two taking turns (see compare in ../timing.sh).
  read -r ours ref ratio < <(compare 15 "$engine" //nologo "$name.vbs" -- "$lua" "$name.lua")
  ours_out=$("$engine" //nologo "$name.vbs"); ref_out=$("$lua" "$name.lua")
  mark=""
  if [ "$(echo "$ours_out" | tr '\t' ' ')" != "$(echo "$ref_out" | tr '\t' ' ')" ]; then mark="  (results differ: $ours_out / $ref_out)"; status=1; fi
  printf "%-18s %10.3f %10.3f %8.2f%s\n" "$name" "$ours" "$ref" "$ratio" "$mark"
  logs=$(echo "$logs + l($ratio)" | bc -l) count=$((count + 1))
done

# The compiler on a long script: 1,000,000 lines of x = x + 1, generated here, compiled and run;
# peak memory (maximum resident set, from /usr/bin/time) beside the time.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{ echo "x = 0"; awk 'BEGIN { for (i = 0; i < 1000000; i++) print "x = x + 1" }'; echo "WScript.Echo x"; } >"$work/compile.vbs"
{ echo "local x = 0"; awk 'BEGIN { for (i = 0; i < 1000000; i++) print "x = x + 1" }'; echo "print(x)"; } >"$work/compile.lua"
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; } # kilobytes
read -r ours ref ratio < <(compare 9 "$engine" //nologo "$work/compile.vbs" -- "$lua" "$work/compile.lua")
ours_kb=$(peak "$engine" //nologo "$work/compile.vbs"); ref_kb=$(peak "$lua" "$work/compile.lua")
ours_out=$("$engine" //nologo "$work/compile.vbs"); ref_out=$("$lua" "$work/compile.lua")
mark=""
if [ "$ours_out" != "$ref_out" ]; then mark="  (results differ: $ours_out / $ref_out)"; status=1; fi
printf "%-18s %10.3f %10.3f %8.2f%s\n" "compile" "$ours" "$ref" "$ratio" "$mark"
logs=$(echo "$logs + l($ratio)" | bc -l) count=$((count + 1))
printf "%-18s %10s %10s %8.2f\n" "compile peak (MB)" "$((ours_kb / 1024))" "$((ref_kb / 1024))" \
  "$(echo "$ours_kb / $ref_kb" | bc -l)"
printf "%-18s %10s %10s %8.2f\n" "geometric mean" "" "" "$(echo "e($logs / $count)" | bc -l)" # of the time ratios
exit $status
