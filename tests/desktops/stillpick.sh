#!/usr/bin/env bash
# Picks without moving the pointer, with the real binary on KDE Plasma (run inside a
# session of session.sh, on the platform QT_QPA_PLATFORM names): スポイト is clicked, and
# once the loupe shows, the pointer clicks where it is, on the desktop where the main
# window was. Each round's colour is read from the main window's preview, which shows the
# background colour.
#   stillpick.sh PIGMORA DESKTOP_FILE granted|refused ROUNDS
# granted: the project's desktop file is installed for the session's user with Exec=
# naming PIGMORA, as a package installs it, so that KWin lets the binary use its own
# screenshot interface: every pick is the desktop's colour, never the pointer's.
# refused: nothing names the binary; the portal shoots, and its shot holds the pointer,
# so the pick is the arrow's pixel (what the README says of this case).
# A pointer device is connected throughout, as on a desktop with a mouse: KWin hides the
# pointer, in its shots too, while it has none.
set -euo pipefail
bin=$(realpath "$1")
entry=$2 mode=$3 rounds=$4
platform=${QT_QPA_PLATFORM:?QT_QPA_PLATFORM names the platform under test}
background=3366CC
# The parts of the main window's client area that the test clicks or reads (twips / 15):
# the middle of スポイト (1080, 5260, 1215 x 240) and a part of the preview (the box below
# it) that no text covers. The window is found in a screenshot by a strip across its top.
dropper_x=112 dropper_y=358 preview_x=140 preview_y=420
strip_y=2 strip_height=16 client_width=160

work=$(mktemp -d "$HOME/still.XXXXXX")
apps=()
keeper=
desktop_file=$HOME/.local/share/applications/org.pigmora.Pigmora.desktop
cleanup() {
  local pid
  for pid in ${apps[@]+"${apps[@]}"} $keeper; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
  rm -f "$desktop_file"
}
trap cleanup EXIT
fail() {
  echo "FAIL ($platform, $mode): $*" >&2
  [ -z "${PIGMORA_DESKTOP_SHOTS:-}" ] || cp "$work/shot.png" "$PIGMORA_DESKTOP_SHOTS/failed-$$.png" 2>/dev/null || true
  exit 1
}
shoot() { timeout 20 desk.py shot "$work/shot.png"; }
input() { timeout 30 desk.py input "$@"; }
pixel() { desk.py pixel "$work/shot.png" "$1" "$2"; }
until_true() {
  local deadline=$(($(date +%s) + $1))
  shift
  until "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

case $mode in
  granted)
    mkdir -p "$(dirname "$desktop_file")"
    sed "s|^Exec=.*|Exec=$bin|" "$entry" >"$desktop_file"
    grep -qx "X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2" "$desktop_file" ||
      fail "the project's desktop file does not ask for KWin's screenshot interface"
    ;;
  refused) ;;
  *) fail "granted or refused, not $mode" ;;
esac

# A pointer device for the whole run (the session's input helper, whose device lives as
# long as it runs).
kinput sleep 600000 </dev/null >/dev/null 2>&1 &
keeper=$!

client=
find_client() {
  local at
  shoot && at=$(desk.py find "$work/shot.png" "$work/strip.png" 2>/dev/null) || return 1
  client="${at% *} $((${at#* } - strip_y))"
}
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
  strip_drawn() {
    shoot && desk.py crop "$work/shot.png" "$x" $((y + strip_y)) $client_width $strip_height "$work/strip.png" &&
      [ "$(desk.py pixel "$work/strip.png" 0 0)" != $background ] && sleep 0.3 && shoot &&
      desk.py crop "$work/shot.png" "$x" $((y + strip_y)) $client_width $strip_height "$work/again.png" &&
      cmp -s "$work/strip.png" "$work/again.png"
  }
  until_true 20 strip_drawn || fail "the window on Xwayland was not drawn"
}

mkdir "$work/app"
if [ "$platform" = xcb ]; then
  cd "$work/app"
  start_on_x11
else
  mkdir "$work/x11"
  cd "$work/x11"
  start_on_x11
  kill "$app"
  wait "$app" 2>/dev/null || true
  apps=()
  until_true 20 sh -c 'timeout 20 desk.py shot "$0/shot.png" && ! desk.py find "$0/shot.png" "$0/strip.png" 2>/dev/null' \
    "$work" >/dev/null || fail "the window on Xwayland stayed after its program ended"
  cd "$work/app"
  "$bin" &
  app=$!
  apps+=("$app")
  until_true 30 find_client || fail "the main window did not show"
fi
read -r cx cy <<<"$client"
bx=$((cx + dropper_x)) by=$((cy + dropper_y))
# Where the pointer rests the desktop shows its own colour once the main window is gone.
[ "$(pixel $bx $by)" != $background ] || fail "スポイト is not where the test clicks"

started=$(date +%s.%N)
picks=()
for round in $(seq "$rounds"); do
  input click $bx $by
  until_true 20 sh -c 'timeout 20 desk.py shot "$0" && desk.py loupe "$0" >/dev/null' "$work/shot.png" ||
    fail "round $round: the dropper's loupe did not show"
  input press
  back() { find_client && ! desk.py loupe "$work/shot.png" >/dev/null; }
  until_true 20 back || fail "round $round: the main window did not come back after the pick"
  read -r cx cy <<<"$client"
  [ $((cx + dropper_x)) = $bx ] && [ $((cy + dropper_y)) = $by ] ||
    fail "round $round: the main window came back at $client, elsewhere"
  picked=$(pixel $((cx + preview_x)) $((cy + preview_y)))
  picks+=("$picked")
  if [ "$mode" = granted ]; then
    [ "$picked" = $background ] || fail "round $round picked $picked, not the desktop's $background"
  else
    # The portal's shot holds the arrow where the pointer rests.
    [ "$picked" != $background ] || fail "round $round picked the desktop's $background through the portal"
  fi
done
echo "PASS ($platform, $mode): $rounds picks without moving: ${picks[*]}" \
  "in $(awk "BEGIN { printf \"%.1f\", $(date +%s.%N) - $started }") s"
