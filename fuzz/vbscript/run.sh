#!/usr/bin/env bash
# Builds the engine's fuzz targets (preset "fuzz") and runs them side by side for a while: fuzz_vbscript
# mutates raw text with the keyword dictionary, fuzz_vbscript_splice mutates programs a statement at
# a time. Both start from the script corpus of tests/vbscript, the benchmarks and fuzz/vbscript/seeds
# (structures built large and deep); what they learn stays in build/fuzz/corpus-<target> for the next
# run, and this run's findings (crash-, leak-, oom-, timeout- files) land in build/fuzz/findings/<target>.
# Running out of memory inside the engine's budget is error 7, not a finding (see FuzzRun.cpp); the
# RSS limit below catches only memory that is never given back.
# usage: fuzz/vbscript/run.sh [seconds (600)] [workers per target (a quarter of the cores)]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-600}
workers=${2:-$(( $(nproc) / 4 > 0 ? $(nproc) / 4 : 1 ))}
scripts/setup
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target fuzz_vbscript fuzz_vbscript_splice
dict=$PWD/fuzz/vbscript/vbscript.dict
status=0
pids=()
for target in fuzz_vbscript fuzz_vbscript_splice; do
  corpus=build/fuzz/corpus-$target
  findings=build/fuzz/findings/$target
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings"
  find tests/vbscript bench/vbscript fuzz/vbscript/seeds -name '*.vbs' -exec cp -n {} "$corpus"/ \;
  (cd "$findings" && ../../bin/$target ../../corpus-$target -dict="$dict" -max_total_time="$seconds" \
      -jobs="$workers" -workers="$workers" -max_len=4096 -timeout=30 -rss_limit_mb=2560 \
      -artifact_prefix="$PWD/" >/dev/null 2>&1 || true) &
  pids+=($!)
done
wait "${pids[@]}"
for target in fuzz_vbscript fuzz_vbscript_splice; do
  findings=build/fuzz/findings/$target
  runs=$(cat "$findings"/fuzz-*.log 2>/dev/null | grep -h '^Done' | awk '{ runs += $2 } END { print runs + 0 }')
  cov=$(cat "$findings"/fuzz-*.log 2>/dev/null | grep -o 'cov: [0-9]*' | awk '{ if ($2 > m) m = $2 } END { print m + 0 }')
  ft=$(cat "$findings"/fuzz-*.log 2>/dev/null | grep -o 'ft: [0-9]*' | awk '{ if ($2 > m) m = $2 } END { print m + 0 }')
  echo "$target: executions $runs, coverage $cov edges, $ft features, corpus $(ls build/fuzz/corpus-$target | wc -l) inputs"
  found=$(find "$findings" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'oom-*' -o -name 'timeout-*' \))
  if [ -n "$found" ]; then
    echo "  findings:"; echo "$found" | sed 's/^/    /'
    status=1
  fi
done
[ "$status" = 0 ] && echo "no findings"
exit "$status"
