# shellcheck shell=bash
# Wall-time measurement and goal verdicts for the benchmark scripts; sourced.
#
#   best_time RUNS DECIMALS PREPARE COMMAND...
#
# Prints the shortest wall time of RUNS runs of COMMAND in seconds with
# DECIMALS decimals, its output thrown away. PREPARE (a command, or `true`)
# runs before each run, outside the timing: the best of a few runs, as the
# machine may be shared, and no run paying for the clean-up of the one
# before.
best_time() {
  local runs=$1 decimals=$2 prepare=$3 shortest="" start end took
  shift 3
  for _ in $(seq "$runs"); do
    "$prepare"
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    took=$((end - start))
    if [ -z "$shortest" ] || [ "$took" -lt "$shortest" ]; then shortest=$took; fi
  done
  awk -v ns="$shortest" -v d="$decimals" 'BEGIN { printf "%." d "f", ns / 1e9 }'
}

# atleast VALUE GOAL / atmost VALUE GOAL: "met" or "NOT MET".
atleast() { awk -v v="$1" -v g="$2" 'BEGIN { print (v >= g ? "met" : "NOT MET") }'; }
atmost() { awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g ? "met" : "NOT MET") }'; }
