#!/usr/bin/env bash
# Starts the real binary under the X server in $DISPLAY with one locale setting after
# another and checks, by the about box's title, which language it chose: Qt reads
# LANGUAGE, LC_ALL, LC_MESSAGES and LANG, and the first preferred language counts.
#   language.sh PIGMORA-BINARY
set -euo pipefail
# xprop prints a UTF-8 title as it is only in a UTF-8 locale; the program itself gets
# exactly the variables each check names.
export LC_ALL=C.UTF-8
bin=$1
work=$(mktemp -d)
app=
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# check TITLE VAR=VALUE...: the about box's title with exactly these locale variables.
check() {
  local title=$1
  shift
  (cd "$work" && exec env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG "$@" "$bin") &
  app=$!
  local main
  main=$(timeout 20 xdotool search --sync --onlyvisible --name '^PIGMORA$' | head -n1)
  [ -n "$main" ] || fail "the main window did not appear with $*"
  # "Info" at 240, 6840 twips, 615 x 255: its middle in logical pixels.
  xdotool mousemove --window "$main" 36 464 click 1
  # The about box is the program's window of 230 x 111 logical pixels; its title is
  # read as the window system shows it (_NET_WM_NAME, UTF-8).
  local shown=
  for _ in $(seq 1 100); do
    for w in $(xdotool search --onlyvisible --class pigmora 2>/dev/null); do
      if xdotool getwindowgeometry "$w" | grep -q 'Geometry: 230x111$'; then
        shown=$(xprop -id "$w" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
      fi
    done
    [ -n "$shown" ] && break
    sleep 0.1
  done
  [ "$shown" = "$title" ] || fail "with ${*:-no locale} the about box is titled '$shown', not '$title'"
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=
  echo "PASS: ${*:-no locale}: $title"
}

japanese='pigmoraのﾊﾞｰｼﾞｮﾝ情報'
english='About pigmora'
check "$japanese"
check "$japanese" LANG=C
check "$japanese" LANG=POSIX
check "$japanese" LANG=ja_JP.UTF-8
check "$english" LANG=en_US.UTF-8
check "$english" LANG=de_DE.UTF-8
check "$english" LANG=ja_JP.UTF-8 LC_MESSAGES=en_GB.UTF-8
check "$english" LANG=ja_JP.UTF-8 LC_ALL=fr_FR.UTF-8
check "$japanese" LANG=en_US.UTF-8 LANGUAGE=ja:en
check "$english" LANG=ja_JP.UTF-8 LANGUAGE=de:ja
