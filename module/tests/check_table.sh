# A table of named checks for the shell tests: `check NAME COMMAND...` runs
# the command and counts it passed when it succeeds; `finish_checks` prints
# the counts and fails when any check did.
passed=0
failed=0
check() {
  local name=$1
  shift
  if "$@"; then
    echo "ok - $name"
    passed=$((passed + 1))
  else
    echo "not ok - $name"
    failed=$((failed + 1))
  fi
}

finish_checks() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
