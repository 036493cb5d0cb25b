#!/usr/bin/env bash
# Starts the real binary in an empty directory under the X server in $DISPLAY, checks
# its window as the window system sees it, then presses the close button and checks
# that the run ends.
set -euo pipefail
bin=$1
work=$(mktemp -d)
app=
cleanup() { [ -n "$app" ] && kill "$app" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cd "$work"
"$bin" & app=$!
id=$(timeout 20 xdotool search --sync --onlyvisible --name '^PIGMORA$' | head -n1) ||
  fail "no PIGMORA window appeared"

geometry=$(xwininfo -id "$id")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
# The design's 160 x 474 and the contrast line of 40 pixels under it.
[ "$width" = 160 ] && [ "$height" = 514 ] || fail "client area is ${width}x${height}, not 160x514"

# The close button "閉じる" sits at 1560, 6840 twips, 853 x 255: its middle in pixels.
xdotool mousemove --window "$id" 132 464 click 1
for _ in $(seq 1 100); do
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app" 2>/dev/null; then fail "the close button did not end the run"; fi
wait "$app" && rc=0 || rc=$?
app=
[ "$rc" = 0 ] || fail "exit status $rc"
echo "PASS: window 160x514, close button ends the run"
