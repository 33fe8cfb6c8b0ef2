# Timing for the script benchmarks' run.sh files (sourced, not run): the seconds one run of a
# command takes, and the smaller of two such figures.
now() { date +%s.%N; }
elapsed() { # seconds one run of the command takes
  local t0 t1
  t0=$(now); "$@" >/dev/null; t1=$(now)
  echo "$t1 - $t0" | bc -l
}
min() { if (( $(echo "$1 < $2" | bc -l) )); then echo "$1"; else echo "$2"; fi; }
