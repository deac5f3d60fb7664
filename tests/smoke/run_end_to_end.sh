#!/usr/bin/env bash
# One real run of the real binary: in a network namespace of its own, where both service hosts
# resolve to 127.0.0.1 and a stand-in server listens on port 80, open a JavaScript file through
# the real dialog, wait for the result, save it through the real save dialog, and compare the
# saved bytes with what the server sent, stripped of block comments and line breaks.
# Needs root (for the namespace and port 80); skipped otherwise.
set -euo pipefail
binary="$1"
server="$2"
fixtures="$3"

if [ -z "${E2E_STAGE:-}" ]; then
  if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null; then
    echo "skipped: needs root and unshare"
    exit 77
  fi
  export E2E_STAGE=namespace
  exec unshare --net --mount "$0" "$@"
fi

if [ "$E2E_STAGE" = namespace ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  ip link set lo up
  printf '127.0.0.1 localhost closure-compiler.appspot.com cssminifier.com\n' >"$work/hosts"
  mount --bind "$work/hosts" /etc/hosts
  mkdir "$work/requests"
  "$server" 127.0.0.1 80 "$fixtures/reply.js" "$work/requests" >"$work/server.log" 2>&1 &
  server_pid=$!
  trap 'kill "$server_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
  for _ in $(seq 1 100); do grep -q listening "$work/server.log" && break; sleep 0.1; done
  export E2E_STAGE=display E2E_WORK="$work"
  status=0
  xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@" || status=$?
  [ "$status" -eq 0 ] || exit "$status"
  ls "$work/requests" | grep -q request- || { echo "the service got no request"; exit 1; }
  head -n 1 "$work/requests/request-1" | grep -q '^POST /compile HTTP/1.0' ||
    { echo "unexpected request:"; cat "$work/requests/request-1"; exit 1; }
  cmp "$work/saved.js" "$fixtures/expected.js" ||
    { echo "saved bytes differ:"; od -c "$work/saved.js" | head; exit 1; }
  echo "the saved result matches"
  exit 0
fi

# On the virtual display.
work="$E2E_WORK"
cp "$fixtures/fixture.js" "$work/input.js"
"$binary" >"$work/pressling.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

main=""
for _ in $(seq 1 100); do
  main=$(xdotool search --onlyvisible --name '^Pressling$' 2>/dev/null | head -n 1 || true)
  [ -n "$main" ] && break
  sleep 0.1
done
[ -n "$main" ] || { echo "no main window"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$main")"
content_top=$((HEIGHT - 428))  # the menu bar sits above the 600x428 content

click() {  # X Y in the window's content coordinates
  xdotool mousemove --window "$main" "$1" $((content_top + $2)) click 1
}

# Prints the first visible top-level window other than the main one, within `tries` tenths.
find_dialog() {  # TRIES
  for _ in $(seq 1 "$1"); do
    for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
      [ "$w" != "$main" ] && { echo "$w"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

# Types a path into the dialog's file-name field and accepts; waits until the dialog is gone.
answer_dialog() {  # DIALOG PATH
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 10 "$2"
  xdotool key Return 2>/dev/null || true
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
  return 1
}

click 74 317  # "Open" on the JavaScript page
dialog=$(find_dialog 100) || { echo "no open dialog appeared"; exit 1; }
answer_dialog "$dialog" "$work/input.js" || { echo "the open dialog did not close"; exit 1; }

# "Save" does nothing while the area is empty, so press it until the result is there.
saved=""
for _ in $(seq 1 30); do
  click 526 317
  if dialog=$(find_dialog 10); then
    answer_dialog "$dialog" "$work/saved.js" || { echo "the save dialog did not close"; exit 1; }
    saved=yes
    break
  fi
done
[ -n "$saved" ] || { echo "no result to save appeared"; exit 1; }
for _ in $(seq 1 50); do [ -f "$work/saved.js" ] && break; sleep 0.1; done

xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool mousemove --window "$main" 300 $((content_top + 200))
xdotool key --clearmodifiers ctrl+q 2>/dev/null || true
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "pressling did not quit"
  exit 1
fi
trap - EXIT
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "pressling exited with $status"; cat "$work/pressling.log"; exit 1; }
exit 0
