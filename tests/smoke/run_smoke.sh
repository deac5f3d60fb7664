#!/usr/bin/env bash
# Starts the real binary on a virtual display, waits for its window, quits it with Ctrl+Q
# and expects a clean exit. Then once more with the toolkit's own command-line options, which
# must change neither the window's title nor its size.
set -euo pipefail
binary="$1"
if [ -z "${SMOKE_INSIDE_XVFB:-}" ]; then
  export SMOKE_INSIDE_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

pid=""
window=""
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true' EXIT

# Starts the binary with the given arguments and sets pid and window (the id of its window).
start() {
  "$binary" "$@" &
  pid=$!
  window=""
  for _ in $(seq 1 200); do
    window=$(xdotool search --onlyvisible --name '^Pressling$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && return 0
    kill -0 "$pid" 2>/dev/null || { echo "pressling exited before showing its window"; return 1; }
    sleep 0.1
  done
  echo "no window titled Pressling appeared"
  return 1
}

# Quits the window with Ctrl+Q and expects the process to end with status 0.
quit() {
  # The window may be gone before the key is released, so xdotool's own status says nothing.
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+q 2>/dev/null || true
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      local status=0
      wait "$pid" || status=$?
      pid=""
      echo "pressling exited with status $status"
      return "$status"
    fi
    sleep 0.1
  done
  echo "pressling did not quit after Ctrl+Q"
  return 1
}

start
quit

start -qwindowtitle Other -qwindowgeometry 300x200+5+5 -reverse -style windows
width=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^WIDTH=//p')
[ "$width" = 600 ] || { echo "the window is $width wide, not 600: an option was read"; exit 1; }
quit
