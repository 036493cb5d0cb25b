#!/usr/bin/env bash
# pigmora --pick on a real desktop (run inside a session of session.sh, on the platform
# QT_QPA_PLATFORM names): the dropper opens alone, the pointer goes onto the desktop's
# gradient and clicks one pixel, and the program prints that pixel's code (the one an
# independent screenshot shows there), exits 0 and writes no settings file; again with the
# arrow keys and Enter; then Esc: exit 1 and nothing printed. All input goes through the
# compositor, as a user's does.
#   pick.sh PIGMORA [DESKTOP-ENTRY]
# DESKTOP-ENTRY: the project's desktop file, installed for the session's user with Exec=
# naming the binary under test, so that KDE Plasma lets it use KWin's own screenshots
# (without them the frozen image holds the pointer, under the loupe's middle cell).
set -euo pipefail
bin=$1
entry=${2:-}
# From the session's PATH, where session.sh put it beside desk.py.
. pickcommon.sh

[ -z "$entry" ] || install_entry "$entry"
mkdir "$work/app"
cd "$work/app"
shoot
[ "$(pixel $target_x $target_y)" = $target ] || fail "the desktop shows $(pixel $target_x $target_y) at the target"

start_picker() {
  "$bin" --pick >"$work/out" 2>"$work/err" &
  app=$!
  apps+=("$app")
}
# picker_ended WHAT: waits for the picker to end after WHAT; its exit status in status.
picker_ended() {
  until_true 20 sh -c '! kill -0 "$0" 2>/dev/null' "$app" || fail "$1 did not end the picker"
  status=0
  wait "$app" || status=$?
  apps=()
}

start_picker
until_true 30 moved_loupe_shows || fail "the loupe did not show the pixel under the pointer"
step "the loupe follows the pointer"
input click $target_x $target_y
picker_ended "the click"
[ $status = 0 ] || fail "pigmora --pick exited with $status: $(cat "$work/err")"
[ "$(cat "$work/out")" = "#$target" ] || fail "pigmora --pick printed '$(cat "$work/out")', not #$target"
[ ! -e pigmora.ini ] || fail "pigmora --pick wrote a settings file"
step "picked #$target"

# The keyboard alone, as from a shortcut: the arrow keys take the pointer from beside the
# target onto it, and Enter picks there. Through Xwayland the picker's keys come only
# through a window the compositor gives the keyboard, since it is the program's only one.
start_picker
until_true 30 moved_loupe_shows || fail "the loupe did not show the pixel under the pointer the second time"
input key Right key Right key Right key Down key Down key Down
loupe_on_target() { shoot && [ "$(desk.py loupe "$work/shot.png")" = "$((target_x + 16)) $((target_y + 16))" ]; }
until_true 10 loupe_on_target || fail "the arrow keys did not take the loupe onto the target"
input key Return
picker_ended "Enter"
[ $status = 0 ] || fail "pigmora --pick exited with $status after Enter: $(cat "$work/err")"
[ "$(cat "$work/out")" = "#$target" ] || fail "Enter after the arrow keys printed '$(cat "$work/out")', not #$target"
step "picked #$target with the arrow keys and Enter"

# Esc leaves: nothing printed, exit 1.
start_picker
# Up once a loupe shows, wherever it is (a motion first, for Qt's Wayland platform).
any_loupe_shows() { input move $near_x $((near_y + 1)) && shoot && desk.py loupe "$work/shot.png" >/dev/null; }
until_true 30 any_loupe_shows || fail "the loupe did not show the second time"
input key Escape
picker_ended "Esc"
[ $status = 1 ] || fail "pigmora --pick exited with $status after Esc, not 1"
[ ! -s "$work/out" ] || fail "pigmora --pick printed '$(cat "$work/out")' after Esc"
echo "PASS ($platform, $XDG_CURRENT_DESKTOP): --pick printed #$target from a click and from the keys, Esc gave 1"
