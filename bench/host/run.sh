#!/usr/bin/env bash
# Text files through the host's TextStream against Lua 5.4's io in the same session: writing
# 1,000,000 lines (WriteLine / file:write) and reading them back (ReadLine / io.lines). The two take
# turns, nine runs each (see compare in ../timing.sh); both must print the same result.
# usage: run.sh path/to/vbscript [lua]
set -euo pipefail
engine=$(realpath "${1:?usage: run.sh path/to/vbscript [lua]}")
cd "$(dirname "$0")"
lua=${2:-lua5.4}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. ../timing.sh
printf "%-12s %10s %10s %8s\n" benchmark "ours (s)" "lua (s)" ratio
status=0
"$lua" writeline.lua "$work/input.txt" >/dev/null # the file both readers read
for name in writeline readline; do
  if [ "$name" = writeline ]; then ours_file=$work/ours.txt ref_file=$work/lua.txt; else ours_file=$work/input.txt ref_file=$work/input.txt; fi
  read -r ours ref ratio < <(compare 9 "$engine" //nologo "$name.vbs" "$ours_file" -- "$lua" "$name.lua" "$ref_file")
  ours_out=$("$engine" //nologo "$name.vbs" "$ours_file"); ref_out=$("$lua" "$name.lua" "$ref_file")
  mark=""
  if [ "$ours_out" != "$ref_out" ]; then mark="  (results differ: $ours_out / $ref_out)"; status=1; fi
  if [ "$name" = writeline ] && ! cmp -s "$ours_file" "$ref_file"; then mark="$mark  (files differ)"; status=1; fi
  printf "%-12s %10.3f %10.3f %8.2f%s\n" "$name" "$ours" "$ref" "$ratio" "$mark"
done
exit $status
