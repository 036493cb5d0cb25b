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
start_main_window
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
