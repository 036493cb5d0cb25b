#!/usr/bin/env bash
# pigmora --pick in the headless Wayland session (tests/wayland/session.sh), whose desktop
# is #3366CC: started as a user starts it (no platform named) it runs on Xwayland, where
# xdotool drives it; --copy, held by wl-copy, read back by a Wayland program (wl-paste)
# after the picker has ended; on Qt's Wayland platform, whose seat has no input devices here, the overlay
# comes up with no main window.
#   pick-wayland.sh PIGMORA
set -euo pipefail
bin=$1
work=$(mktemp -d)
app= holder=
cleanup() {
  for pid in $app $holder; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"
unset QT_QPA_PLATFORM

# On Xwayland: a click on the frozen desktop, started with a descriptor of the caller's
# own, as a lock a script holds would be.
"$bin" --pick --copy >out 2>err 7>lock & app=$!
timeout 20 xdotool search --sync --onlyvisible --name '^Form3$' >/dev/null ||
  fail "no overlay on Xwayland: $(cat err)"
xdotool search --onlyvisible --name '^PIGMORA$' >/dev/null 2>&1 && fail "the main window came up"
xdotool mousemove 300 200 click 1
rc=0
wait "$app" || rc=$?
app=
[ "$rc" = 0 ] || fail "--pick exited $rc: $(cat err)"
[ "$(cat out)" = "#3366CC" ] || fail "--pick printed '$(cat out)', not #3366CC"
# The wl-copy of this session: its user runs other sessions' programs too, and a wl-copy
# started there would be no sign of this one. Those of this session name its runtime
# directory in their environment.
holder=
for pid in $(pgrep -u "$(id -u)" -x wl-copy || true); do
  if grep -qzxF "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" "/proc/$pid/environ" 2>/dev/null; then
    [ -z "$holder" ] || fail "two wl-copy processes hold this session's clipboard: $holder $pid"
    holder=$pid
  fi
done
[ -n "$holder" ] || fail "no wl-copy holds the clipboard"
# It keeps neither the caller's descriptors nor its directory, which would keep a lock
# held and a mount busy.
[ "$(readlink "/proc/$holder/cwd")" = / ] || fail "wl-copy works in $(readlink "/proc/$holder/cwd")"
for fd in /proc/"$holder"/fd/*; do
  [ "$(readlink "$fd")" != "$work/lock" ] || fail "wl-copy keeps the caller's descriptor ${fd##*/}"
done
clip=$(timeout 10 wl-paste --no-newline) || fail "wl-paste read nothing"
[ "$clip" = "#3366CC" ] || fail "the Wayland clipboard holds '$clip'"
printf taken | timeout 10 wl-copy
for _ in $(seq 1 100); do kill -0 "$holder" 2>/dev/null || break; sleep 0.1; done
kill -0 "$holder" 2>/dev/null && fail "the holder stayed after a Wayland program took the clipboard"
holder=

# Esc on Xwayland.
"$bin" --pick >out 2>err & app=$!
timeout 20 xdotool search --sync --onlyvisible --name '^Form3$' >/dev/null || fail "no overlay"
xdotool key Escape
rc=0
wait "$app" || rc=$?
app=
[ "$rc" = 1 ] && [ ! -s out ] || fail "Esc: exit $rc, printed '$(cat out)'"

# On Qt's Wayland platform: the overlay covers the screen, and no main window opens.
QT_QPA_PLATFORM=wayland "$bin" --pick >out 2>err & app=$!
shown=
for _ in $(seq 1 100); do
  tree=$(swaymsg -t get_tree 2>/dev/null || true)
  if grep -q '"name": "Form3"' <<<"$tree"; then shown=yes; break; fi
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
[ -n "$shown" ] || fail "no overlay on Qt's Wayland platform: $(cat err)"
grep -q '"name": "PIGMORA"' <<<"$tree" && fail "the main window came up on Wayland"
kill "$app"
wait "$app" || true
app=
[ ! -s out ] || fail "printed '$(cat out)' without a pick"
[ "$(ls | tr '\n' ' ')" = "err lock out " ] || fail "files left: $(ls | tr '\n' ' ')"
echo "PASS: --pick on Xwayland (click, Esc), --copy held for Wayland programs, the overlay alone on Wayland"
