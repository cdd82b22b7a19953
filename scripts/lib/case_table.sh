# Runs a table of cases in parallel and tells how they went; sourced by the
# suites that compare a host with the tool case by case.
#
#   run_case_table NAME CASES JOBS RESULTS
#
# Each line of CASES goes to the function `run_case` (exported by the
# suite), JOBS at a time; each case prints one line starting with PASS or
# FAIL into RESULTS. Prints the results sorted and a count, and fails when a
# case failed or ended without a result.
run_case_table() {
  local name=$1 cases=$2 jobs=$3 results=$4
  # shellcheck disable=SC2016
  xargs -P "$jobs" -d '\n' -n 1 bash -c 'run_case "$1"' _ <"$cases" >"$results"
  sort "$results"
  local passed failed silent
  passed=$(grep -c '^PASS' "$results" || true)
  failed=$(grep -c '^FAIL' "$results" || true)
  silent=$(($(wc -l <"$cases") - passed - failed))
  [ "$silent" = 0 ] || echo "$name: $silent cases ended without a result" >&2
  echo "$name: $passed passed, $failed failed"
  [ "$failed" = 0 ] && [ "$silent" = 0 ]
}
