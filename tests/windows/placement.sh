#!/usr/bin/env bash
# The main window and the about box under openbox, which frames them with a title bar,
# on the X server that with-xvfb.sh started: at the scale given, each window's frame
# lies inside the screen, the title bar on it. A screenshot is left in the current
# directory as placement-SCALE.png.
#   placement.sh SCALE PIGMORA-BINARY
set -euo pipefail
scale=$1
bin=$2
work=$(mktemp -d)
shot="$PWD/placement-$scale.png"
app= wmpid=
cleanup() {
  for pid in $app $wmpid; do kill "$pid" 2>/dev/null || true; done
  for pid in $app $wmpid; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL (scale $scale): $*" >&2; exit 1; }

openbox --sm-disable --config-file /dev/null >/dev/null 2>&1 &
wmpid=$!
# openbox claims the screen's manager selection before it is ready to frame a window: a
# window mapped in between is never framed nor shown. It names its theme on the root
# window once it is ready.
for _ in $(seq 1 100); do
  xprop -root _OB_THEME 2>/dev/null | grep -q '=' && break
  sleep 0.1
done
xprop -root _OB_THEME | grep -q '=' || fail "the window manager did not start"
read -r sw sh < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')

# Whether the window's frame lies inside the screen, in device pixels: the client's
# place and size, and the frame's extents round it (left, right, top, bottom). The
# frame is told a moment after the window is mapped, and the window may move once more
# then: wait for its place to settle inside the screen.
framed_inside() {
  local id=$1 info x y w h extents l r t b
  info=$(xwininfo -id "$id")
  x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
  w=$(awk '/Width:/ {print $2}' <<<"$info")
  h=$(awk '/Height:/ {print $2}' <<<"$info")
  extents=$(xprop -id "$id" _NET_FRAME_EXTENTS)
  case $extents in *"not found"*) return 1 ;; esac
  IFS=', ' read -r l r t b <<<"${extents#*= }"
  seen="frame at $((x - l)),$((y - t)) $((w + l + r))x$((h + t + b)) on ${sw}x${sh}"
  [ "$t" -gt 0 ] && [ $((x - l)) -ge 0 ] && [ $((y - t)) -ge 0 ] &&
    [ $((x + w + r)) -le "$sw" ] && [ $((y + h + b)) -le "$sh" ]
}

(cd "$work" && exec env QT_SCALE_FACTOR="$scale" "$bin") &
app=$!
main=$(timeout 20 xdotool search --sync --onlyvisible --name '^PIGMORA$' | head -n1)
[ -n "$main" ] || fail "the main window did not appear"
seen=
for _ in $(seq 1 100); do framed_inside "$main" && break; sleep 0.1; done
framed_inside "$main" || fail "the main window is not inside the screen: $seen"
echo "main window: $seen"

# Info, at the bottom row of the design (240, 6840 twips), in device pixels.
xdotool mousemove --window "$main" "$(awk -v s="$scale" 'BEGIN {printf "%d", 30 * s}')" \
  "$(awk -v s="$scale" 'BEGIN {printf "%d", 464 * s}')" click 1
about=
for _ in $(seq 1 100); do
  about=$(xdotool search --onlyvisible --name 'pigmora' 2>/dev/null | grep -v "^$main\$" | head -n1 || true)
  [ -n "$about" ] && break
  sleep 0.1
done
[ -n "$about" ] || fail "the about box did not appear"
for _ in $(seq 1 100); do framed_inside "$about" && break; sleep 0.1; done
framed_inside "$about" || fail "the about box is not inside the screen: $seen"
echo "about box: $seen"
import -window root "$shot"
echo "ok (scale $scale): both windows inside the screen; screenshot $shot"
