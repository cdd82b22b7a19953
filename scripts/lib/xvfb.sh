# A virtual X server for the suites and benchmarks that run X programs;
# sourced.
#
#   start_xvfb NAME SCREEN WORK SECONDS
#
# Starts Xvfb with one screen of SCREEN (as 640x480x24), waits up to SECONDS
# for it, and exports DISPLAY; sets xvfb_pid, which the caller's clean-up
# ends. When it does not start, prints its log and "NAME: Xvfb did not start"
# and fails.
#
# The server does not reset when its last client leaves (-noreset): a
# program that probes the display and closes it (GStreamer's autovideosink
# tries one sink after another) would otherwise find the next connection
# refused while the server starts over, which a loaded machine makes likely.
#
# The display number is drawn at random from a high range, and a server that
# could not take every socket of its number is stopped and another number
# tried: an X server in another mount namespace (a sandbox, a container)
# holds its abstract socket without a lock file here, and a server that
# lost that socket to it would leave clients talking to the other one, or
# to none.
start_xvfb() {
  local name=$1 screen=$2 work=$3 seconds=$4
  local attempt number tries
  for ((attempt = 0; attempt < 8; attempt++)); do
    number=$((100 + RANDOM % 800))
    [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] && continue
    Xvfb ":$number" -screen 0 "$screen" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for ((tries = seconds * 10; tries > 0; tries--)); do
      [ -S "/tmp/.X11-unix/X$number" ] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    if [ -S "/tmp/.X11-unix/X$number" ] && kill -0 "$xvfb_pid" 2>/dev/null &&
      ! grep -q -e 'already running' -e 'CreateListener() failed' "$work/xvfb.log"; then
      DISPLAY=":$number"
      export DISPLAY
      return 0
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  cat "$work/xvfb.log" >&2
  echo "$name: Xvfb did not start" >&2
  return 1
}
