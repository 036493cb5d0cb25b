#!/usr/bin/env bash
# A stress loop, not a test of the suite: the real binary on Qt's Wayland platform in the
# headless sway session, round after round: スポイト, a pick on the desktop, and the main
# window closed, by 閉じる on odd rounds (the settings file then holds the desktop's
# colour) and by the compositor's close on even ones. A round fails when the program
# does not end within ten seconds of the close (its threads' stacks are shown, if gdb is
# there) or ends with a status other than 0.
#   session.sh test --pointer VIRTUALPOINTER closeloop.sh PIGMORA [ROUNDS]
# (as root; VIRTUALPOINTER is tests/wayland's virtualpointer, built beside the tests).
set -uo pipefail
bin=$1 rounds=${2:-200}
export QT_QPA_PLATFORM=wayland
coproc POINTER { "${PIGMORA_VIRTUAL_POINTER:?run me with session.sh test --pointer}"; }
read -r word <&"${POINTER[0]}"
[ "$word" = ready ] || { echo "closeloop.sh: no pointer" >&2; exit 1; }
pointer() {
  echo "$*" >&"${POINTER[1]}"
  read -r word <&"${POINTER[0]}" && [ "$word" = ok ]
}
move() { pointer move "$1" "$2" 1280 1024; }
click() { move "$1" "$2" && pointer click; }
# The top-left "X Y" of the visible window with that title, as sway places it.
place() {
  swaymsg -t get_tree | jq -r --arg t "$1" \
    '.. | objects | select(.name? == $t and .visible == true) | "\(.rect.x) \(.rect.y)"' | head -n1
}
shown() { [ -n "$(place "$1")" ]; }
gone() { [ -z "$(place "$1")" ]; }
# within SECONDS CMD...: CMD until it succeeds, for that long.
within() {
  local deadline=$(($(date +%s) + $1))
  shift
  until "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

say() { echo "round $round: $*" >&2; }
at_home() { [ "$(place PIGMORA)" = "$home" ]; }
ended() { ! kill -0 "$app" 2>/dev/null; }

failed=0
for round in $(seq "$rounds"); do
  work=$(mktemp -d "$HOME/close.XXXXXX")
  cd "$work" || exit 1
  "$bin" 2>"$work/err" &
  app=$!
  if within 10 shown PIGMORA; then
    home=$(place PIGMORA)
    read -r x y <<<"$home"
    # スポイト's middle, 1080 + 1215 / 2 by 5260 + 240 / 2 twips.
    click $((x + 112)) $((y + 358))
    if within 10 shown Form3; then
      # A motion tells the overlay where the pointer is.
      move 1000 901 && click 1000 900
      { within 10 gone Form3 && within 10 shown PIGMORA; } || say "the main window did not come back"
    else
      say "no overlay"
    fi
    # The main window comes back a little above its place and then moves there.
    within 5 at_home || say "the main window stayed at $(place PIGMORA), not $home"
    read -r x y <<<"$(place PIGMORA)"
    if [ $((round % 2)) = 1 ] && [ -n "${x:-}" ]; then
      click $((x + 132)) $((y + 464))  # 閉じる, 1560 + 853 / 2 by 6840 + 255 / 2 twips
    else
      swaymsg "[pid=$app] kill" >/dev/null
    fi
  else
    say "no window"
  fi
  if ! within 10 ended; then
    say "still running ten seconds after the close"
    command -v gdb >/dev/null &&
      timeout 60 gdb -p "$app" -batch -ex 'thread apply all bt 12' 2>/dev/null | grep -E '^(Thread|#)' >&2
    kill -KILL "$app"
  fi
  wait "$app"
  status=$?
  saved=$(sed -n 7p pigmora.ini 2>/dev/null | tr -d '\r')
  if [ $status != 0 ] || { [ $((round % 2)) = 1 ] && [ "$saved" != 3366CC ]; }; then
    failed=$((failed + 1))
    say "exit status $status, line 7 of the settings file '$saved'"
    tail -n 30 "$work/err" >&2
  fi
  cd "$HOME" && rm -rf "$work"
  echo "$(date +%T) $round rounds, $failed failed, load $(cut -d' ' -f1 /proc/loadavg)"
done
[ $failed = 0 ]
