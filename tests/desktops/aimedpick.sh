#!/usr/bin/env bash
# An aimed pick with the real binary on a real desktop (run inside a session of
# session.sh, on the platform QT_QPA_PLATFORM names): pigmora starts in a fresh
# directory, スポイト is clicked, the pointer goes onto the desktop's gradient and clicks
# one pixel, 閉じる saves the panel. The settings file then holds that pixel's code as the
# background, the code an independent screenshot of the desktop shows there.
#   aimedpick.sh PIGMORA
# All input goes through the compositor, as a user's does.
set -euo pipefail
bin=$1
# From the session's PATH, where session.sh put it beside desk.py.
. pickcommon.sh
# The parts of the main window's client area that the test clicks (twips / 15): the
# middle of スポイト (1080, 5260, 1215 x 240) and of 閉じる (1560, 6840, 853 x 255). The
# window is found in a screenshot, where no X server knows its place, by a strip across
# its top: the caption 背景色 on its frame, which no pick, focus or pointer changes.
dropper_x=112 dropper_y=358 close_x=132 close_y=464
strip_y=2 strip_height=16 client_width=160

# The client area's top-left on screen, from a fresh screenshot: where the strip lies.
client=
find_client() {
  local at
  shoot && at=$(desk.py find "$work/shot.png" "$work/strip.png" 2>/dev/null) || return 1
  client="${at% *} $((${at#* } - strip_y))"
}

# start_on_x11: pigmora on Xwayland, in the current directory, where xwininfo tells its
# client area's place; takes the strip from a screenshot once the window is drawn.
start_on_x11() {
  local id x y
  QT_QPA_PLATFORM=xcb "$bin" &
  app=$!
  apps+=("$app")
  id=$(timeout 30 xdotool search --sync --onlyvisible --name '^PIGMORA$' | head -n1) ||
    fail "no PIGMORA window appeared on Xwayland"
  x=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left Y: *//p')
  client="$x $y"
  # Drawn once two screenshots a moment apart show the same strip there, and not the
  # desktop's blue.
  strip_drawn() {
    shoot && desk.py crop "$work/shot.png" "$x" $((y + strip_y)) $client_width $strip_height "$work/strip.png" &&
      [ "$(desk.py pixel "$work/strip.png" 0 0)" != 3366CC ] && sleep 0.3 && shoot &&
      desk.py crop "$work/shot.png" "$x" $((y + strip_y)) $client_width $strip_height "$work/again.png" &&
      cmp -s "$work/strip.png" "$work/again.png"
  }
  until_true 20 strip_drawn || fail "the window on Xwayland was not drawn"
  step "the main window on Xwayland at $client"
}

mkdir "$work/app"
if [ "$platform" = xcb ]; then
  cd "$work/app"
  start_on_x11
else
  # The strip as Xwayland shows it, from a run that saves nothing, then the run under test.
  mkdir "$work/x11"
  cd "$work/x11"
  start_on_x11
  kill "$app"
  wait "$app" 2>/dev/null || true
  apps=()
  # The compositor may show the window a moment after its program ended: the window under
  # test is looked for only once that one is gone.
  until_true 20 sh -c 'timeout 20 desk.py shot "$0/shot.png" && ! desk.py find "$0/shot.png" "$0/strip.png" 2>/dev/null' \
    "$work" >/dev/null || fail "the window on Xwayland stayed after its program ended"
  cd "$work/app"
  "$bin" &
  app=$!
  apps+=("$app")
  until_true 30 find_client || fail "the main window did not show"
  step "the main window on Wayland at $client"
fi
read -r cx cy <<<"$client"
# The independent screenshot holds the gradient where the session drew it.
[ "$(pixel $target_x $target_y)" = $target ] || fail "the desktop shows $(pixel $target_x $target_y) at the target"

input click $((cx + dropper_x)) $((cy + dropper_y))
until_true 30 moved_loupe_shows || fail "the loupe did not show the pixel under the pointer"
step "the loupe follows the pointer"
input click $target_x $target_y
# Back: the main window shows, and the loupe is gone.
back() { find_client && ! desk.py loupe "$work/shot.png" >/dev/null; }
until_true 20 back || fail "the main window did not come back after the pick"
step "the main window is back at $client"
read -r cx cy <<<"$client"
input click $((cx + close_x)) $((cy + close_y))
until_true 20 sh -c '! kill -0 "$0" 2>/dev/null' "$app" || fail "閉じる did not end the run"
status=0
wait "$app" || status=$?
apps=()
[ $status = 0 ] || fail "pigmora exited with $status"
saved=$(sed -n 7p pigmora.ini | tr -d '\r')
[ "$saved" = $target ] || fail "line 7 of the settings file is '$saved', not $target"
echo "PASS ($platform, $XDG_CURRENT_DESKTOP): picked $target at $target_x,$target_y"
