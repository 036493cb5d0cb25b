#!/usr/bin/env bash
# The compact bar under a real window manager, on the X server that with-xvfb.sh
# started: the window manager adds nothing round the bar (no title bar), and the bar
# shows its thin border on every edge that lies on the screen. A screenshot of the
# screen is left in the current directory as compactbar-WM.png.
#   barborder.sh openbox|xfwm4 PIGMORA-BINARY
set -euo pipefail
wm=$1
bin=$2
work=$(mktemp -d)
shot="$PWD/compactbar-$wm.png"
app= wmpid= buspid=
cleanup() {
  for pid in $app $wmpid $buspid; do kill "$pid" 2>/dev/null || true; done
  for pid in $app $wmpid $buspid; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL ($wm): $*" >&2; exit 1; }

case $wm in
  openbox)
    openbox --sm-disable --config-file /dev/null >/dev/null 2>&1 &
    wmpid=$! ;;
  xfwm4)
    # xfwm4 reads its settings through xfconf, which it reaches on a session bus: a
    # private one, stopped with the test.
    dbus-daemon --session --nofork --print-address=3 --print-pid=4 3>"$work/bus" 4>"$work/buspid" &
    buspid=$!
    for _ in $(seq 1 100); do [ -s "$work/bus" ] && break; sleep 0.05; done
    [ -s "$work/bus" ] || fail "the session bus did not start"
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus") NO_AT_BRIDGE=1 \
      xfwm4 --compositor=off --sm-client-disable >/dev/null 2>&1 &
    wmpid=$! ;;
  *) fail "unknown window manager" ;;
esac
# The window manager is up once it has claimed the screen's manager selection. openbox
# claims it before it is ready to frame a window: a window mapped in between is never
# framed nor shown. It names its theme on the root window once it is.
ready=_NET_SUPPORTING_WM_CHECK pattern='window id'
[ "$wm" = openbox ] && ready=_OB_THEME pattern='='
for _ in $(seq 1 100); do
  xprop -root "$ready" 2>/dev/null | grep -q "$pattern" && break
  sleep 0.1
done
xprop -root "$ready" | grep -q "$pattern" || fail "the window manager did not start"

(cd "$work" && exec "$bin") &
app=$!
main=$(timeout 20 xdotool search --sync --onlyvisible --name '^PIGMORA$' | head -n1)
[ -n "$main" ] || fail "the main window did not appear"
sleep 0.5
xdotool mousemove --window "$main" 8 464 click 1      # "<"
bar=
for _ in $(seq 1 100); do
  for w in $(xdotool search --onlyvisible --class pigmora 2>/dev/null); do
    xdotool getwindowgeometry "$w" | grep -q 'Geometry: 18x478' && bar=$w
  done
  [ -n "$bar" ] && break
  sleep 0.1
done
[ -n "$bar" ] || fail "the compact bar did not appear"
sleep 1

# No frame of the window manager's: no title bar, nothing added round the bar.
extents=$(xprop -id "$bar" _NET_FRAME_EXTENTS)
case $extents in
  *"not found"* | *"= 0, 0, 0, 0") ;;
  *) fail "the window manager framed the bar: $extents" ;;
esac

import -window root "$shot"
info=$(xwininfo -id "$bar")
x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
w=$(awk '/Width:/ {print $2}' <<<"$info")
h=$(awk '/Height:/ {print $2}' <<<"$info")

# The colours of a line of pixels of the screenshot, one a line.
pixels() { convert "$shot" -crop "$1" +repage txt:- | awk 'NR > 1 {print $3}'; }
uniform() { [ "$(pixels "$1" | sort -u | wc -l)" = 1 ]; }

# The right edge, top to bottom, is one colour, and so are the top and bottom edges
# where they lie on the screen (the bar's left edge may lie a little off it).
left=$(( x < 0 ? 0 : x ))
span=$(( x + w - left ))
uniform "1x${h}+$((x + w - 1))+$y" || fail "the right edge is not one line"
uniform "${span}x1+${left}+$y" || fail "the top edge is not one line"
uniform "${span}x1+${left}+$((y + h - 1))" || fail "the bottom edge is not one line"
edge=$(pixels "1x1+$((x + w - 1))+$((y + h / 2))")
inside=$(pixels "1x1+$((x + w - 3))+$((y + h / 4))")
[ "$edge" != "$inside" ] || fail "the edge has the colour of the bar's face ($edge)"
[ "$(pixels "1x1+$left+$y")" = "$edge" ] || fail "the top edge differs from the right one"
echo "ok ($wm): the bar has its own thin border and no title bar; screenshot $shot"
