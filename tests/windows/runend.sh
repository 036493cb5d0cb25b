#!/usr/bin/env bash
# Drives the real program under the X server that with-xvfb.sh started: the run goes on
# while the main window is only hidden behind the compact bar, ends with the bar's "X",
# and goes on after the main window's close button while the about box is open, until
# the box is closed. A save that failed ends the run with a non-zero status.
#   runend.sh PIGMORA-BINARY
set -euo pipefail
# The about box is found by its Japanese title: xdotool needs a UTF-8 locale to match
# it, and the C locale gives the program its Japanese interface whatever the caller's
# language (LANGUAGE would still choose one).
export LC_ALL=C.UTF-8
unset LANGUAGE
bin=$1
work=$(mktemp -d)
app=
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts the program in the directory $1, or in $work.
start() {
  (cd "${1:-$work}" && exec "$bin") &
  app=$!
  main=$(timeout 20 xdotool search --sync --onlyvisible --name '^PIGMORA$' | head -n1)
  [ -n "$main" ] || fail "the main window did not appear"
}

# Clicks at a point of a window, in its own logical pixels (twips / 15).
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

alive() { kill -0 "$app" 2>/dev/null; }

# Waits up to ten seconds for the program to end by itself and sets status to its exit
# status.
waitForExit() {
  for _ in $(seq 1 100); do
    if ! alive; then
      status=0
      wait "$app" || status=$?
      app=
      return
    fi
    sleep 0.1
  done
  fail "the run did not end $1"
}

# Waits for the end and checks that the program ended well.
waitForEnd() {
  waitForExit "$1"
  [ "$status" = 0 ] || fail "the program ended with status $status $1"
}

# Waits for the end and checks that the program reported a failure.
waitForFailure() {
  waitForExit "$1"
  [ "$status" = 1 ] || fail "the program ended with status $status $1, not 1"
}

# The message box titled with the application title; Enter closes it.
confirmMessage() {
  local box
  box=$(timeout 20 xdotool search --sync --onlyvisible --name '^pigmora$' | head -n1)
  [ -n "$box" ] || fail "no message box appeared $1"
  xdotool key --clearmodifiers Return
}

mainVisible() { xdotool search --onlyvisible --name '^PIGMORA$' >/dev/null 2>&1; }

# The compact bar: the visible window of the program 18 pixels wide.
findBar() {
  for _ in $(seq 1 100); do
    for w in $(xdotool search --onlyvisible --class pigmora 2>/dev/null); do
      if xdotool getwindowgeometry "$w" | grep -q 'Geometry: 18x478'; then
        echo "$w"
        return
      fi
    done
    sleep 0.1
  done
  fail "the compact bar did not appear"
}

findAbout() {
  local w
  w=$(timeout 20 xdotool search --sync --onlyvisible --name 'ﾊﾞｰｼﾞｮﾝ情報' | head -n1)
  [ -n "$w" ] || fail "the about box did not appear"
  echo "$w"
}

# "<", ">", "<" and "X": hidden is not ended, and "X" ends the run.
start
click "$main" 8 464                       # "<"
bar=$(findBar)
sleep 0.5
mainVisible && fail "the main window is still visible behind the bar"
alive || fail "the run ended while the main window was hidden"
click "$bar" 8 467                        # ">"
for _ in $(seq 1 50); do mainVisible && break; sleep 0.1; done
mainVisible || fail "\">\" did not bring the main window back"
sleep 0.5
alive || fail "the run ended when the bar was unloaded"
click "$main" 8 464                       # "<"
bar=$(findBar)
click "$bar" 8 448                        # "X"
waitForEnd "after the bar's X"
echo "ok: the bar keeps the run going and its X ends it"

# "Info", then the main window's close button: the box alone keeps the run going.
start
click "$main" 36 464                      # "Info"
about=$(findAbout)
click "$main" 132 464                     # "閉じる"
for _ in $(seq 1 50); do mainVisible || break; sleep 0.1; done
mainVisible && fail "the close button did not close the main window"
sleep 1
alive || fail "the run ended while the about box was open"
xdotool search --onlyvisible --name 'ﾊﾞｰｼﾞｮﾝ情報' >/dev/null || fail "the about box went away"
click "$about" 186 18                     # "OK"
waitForEnd "after the about box's OK"
echo "ok: the about box keeps the run going after the main window closed"

# A settings file that cannot be written (here a folder stands in its place): the close
# button tells the user, and the run ends with status 1, by the main window's button as
# by the bar's "X".
unsaved="$work/unsaved"
mkdir -p "$unsaved/pigmora.ini"
start "$unsaved"
click "$main" 132 464                     # "閉じる"
confirmMessage "after the close button"
waitForFailure "after a failed save by the close button"
start "$unsaved"
click "$main" 8 464                       # "<"
bar=$(findBar)
click "$bar" 8 448                        # "X"
confirmMessage "after the bar's X"
waitForFailure "after a failed save by the bar's X"
echo "ok: a failed save ends the run with status 1"
