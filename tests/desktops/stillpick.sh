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
label=$mode
background=3366CC
# From the session's PATH, where session.sh put it beside desk.py.
. pickcommon.sh

case $mode in
  granted) install_entry "$entry" ;;
  refused) ;;
  *) fail "granted or refused, not $mode" ;;
esac

# A pointer device for the whole run (the session's input helper, whose device lives as
# long as it runs).
kinput sleep 600000 </dev/null >/dev/null 2>&1 &
helpers+=($!)

start_main_window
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
