# A virtual X server for the suites and benchmarks that run X programs;
# sourced.
#
#   start_xvfb NAME SCREEN WORK SECONDS
#
# Starts Xvfb with one screen of SCREEN (as 640x480x24) on a display number
# it picks itself, waits up to SECONDS for it, and exports DISPLAY; sets
# xvfb_pid, which the caller's clean-up ends. When it does not start, prints
# its log and "NAME: Xvfb did not start" and fails.
start_xvfb() {
  local name=$1 screen=$2 work=$3 seconds=$4
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local tries
  for ((tries = seconds * 10; tries > 0; tries--)); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  if ! [ -s "$work/display" ]; then
    cat "$work/xvfb.log" >&2
    echo "$name: Xvfb did not start" >&2
    return 1
  fi
  DISPLAY=":$(cat "$work/display")"
  export DISPLAY
}
