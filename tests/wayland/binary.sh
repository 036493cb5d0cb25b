#!/usr/bin/env bash
# The real binary in the Wayland session, started as a user starts it (no platform
# named): it opens on Xwayland, where xdotool drives it. A click on the dropper button,
# a click on the frozen desktop, then the close button; the settings file it writes
# holds the desktop's colour as the background.
set -euo pipefail
bin=$1
work=$(mktemp -d)
app=
cleanup() { [ -n "$app" ] && kill "$app" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cd "$work"
unset QT_QPA_PLATFORM
"$bin" & app=$!
# Found through the X server: the tool chose Xwayland by itself.
id=$(timeout 20 xdotool search --sync --onlyvisible --name '^PIGMORA$' | head -n1) ||
  fail "no PIGMORA window appeared on Xwayland"

# The dropper button "スポイト" sits at 1080, 5260 twips, 1215 x 240: its middle in pixels.
xdotool mousemove --window "$id" 112 358 click 1
overlay=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form3$' | head -n1) ||
  fail "the dropper's overlay did not appear"
xdotool mousemove 300 200 click 1
for _ in $(seq 1 100); do
  xdotool search --onlyvisible --name '^Form3$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name '^Form3$' >/dev/null 2>&1 && fail "the overlay stayed after the pick"
[ -n "$overlay" ]
timeout 20 xdotool search --sync --onlyvisible --name '^PIGMORA$' >/dev/null ||
  fail "the main window did not come back"

# The close button "閉じる" sits at 1560, 6840 twips, 853 x 255.
xdotool mousemove --window "$id" 132 464 click 1
for _ in $(seq 1 100); do
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app" 2>/dev/null; then fail "the close button did not end the run"; fi
wait "$app" && rc=0 || rc=$?
app=
[ "$rc" = 0 ] || fail "exit status $rc"
grep -qi '3366CC' pigmora.ini || fail "the settings file holds no 3366CC: $(cat pigmora.ini)"
echo "PASS: on Xwayland by default, the dropper picked 3366CC from the desktop"
