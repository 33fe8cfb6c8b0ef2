# Timing for the script benchmarks' run.sh files (sourced, not run).
now() { date +%s.%N; }
elapsed() { # seconds one run of the command takes
  local t0 t1
  t0=$(now); "$@" >/dev/null; t1=$(now)
  echo "$t1 - $t0" | bc -l
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# usage: compare N ours' command... -- the reference's command...
# Runs the two by turns N times and prints "ours reference ratio": the median time of each, and the
# median of the N ratios of one run of ours to the reference's run just after it. The machine goes
# through slow spells lasting seconds that slow both programs alike; a pair falls within one spell,
# so its ratio holds where the fastest run of each (one of them in a quick moment the other missed)
# swung from 0.8 to 2 times on the same binaries.
compare() {
  local n=$1 arg side=ours ours_cmd=() ref_cmd=() ours=() refs=() ratios=() o r
  shift
  for arg in "$@"; do
    if [ "$side" = ours ] && [ "$arg" = -- ]; then side=ref
    elif [ "$side" = ours ]; then ours_cmd+=("$arg")
    else ref_cmd+=("$arg"); fi
  done
  for ((i = 0; i < n; i++)); do
    o=$(elapsed "${ours_cmd[@]}"); r=$(elapsed "${ref_cmd[@]}")
    ours+=("$o"); refs+=("$r"); ratios+=("$(echo "$o / $r" | bc -l)")
  done
  echo "$(median "${ours[@]}") $(median "${refs[@]}") $(median "${ratios[@]}")"
}
