#!/usr/bin/env bash
# Starts the real binary on a virtual display, waits for its window, quits it with Ctrl+Q
# and expects a clean exit.
set -euo pipefail
binary="$1"
if [ -z "${SMOKE_INSIDE_XVFB:-}" ]; then
  export SMOKE_INSIDE_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

"$binary" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=""
for _ in $(seq 1 200); do
  window=$(xdotool search --onlyvisible --name '^Pressling$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "pressling exited before showing its window"; exit 1; }
  sleep 0.1
done
[ -n "$window" ] || { echo "no window titled Pressling appeared"; exit 1; }

# The window may be gone before the key is released, so xdotool's own status says nothing.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+q 2>/dev/null || true

for _ in $(seq 1 100); do
  if ! kill -0 "$pid" 2>/dev/null; then
    trap - EXIT
    status=0
    wait "$pid" || status=$?
    echo "pressling exited with status $status"
    exit "$status"
  fi
  sleep 0.1
done
echo "pressling did not quit after Ctrl+Q"
exit 1
