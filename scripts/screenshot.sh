#!/usr/bin/env bash
# Takes a screenshot of one of pigmora's windows as it opens, under a private Xvfb:
# the main window, the compact bar (after "<") or the about box (after "Info").
#   scripts/screenshot.sh BINARY OUT.png [seconds-to-wait-after-map] [main|bar|about]
# The interface language follows the locale as usual:
#   LANG=en_US.UTF-8 scripts/screenshot.sh build/app/pigmora docs/main-window-en.png
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "$1")
out=$(realpath -m "$2")
settle=${3:-1}
which=${4:-main}
case "$which" in
  main | bar | about) ;;
  *) echo "unknown window: $which (main, bar or about)" >&2; exit 2 ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/../tests/with-xvfb.sh" 1920x1200 bash -c '
  set -euo pipefail
  cd "$1"
  "$2" & app=$!
  trap "kill $app 2>/dev/null || true" EXIT
  id=$(xdotool search --sync --onlyvisible --name "^PIGMORA$" | head -n1)
  # The other windows are found by their size in logical pixels (twips / 15); the
  # buttons that open them are clicked at their middles.
  case "$5" in
    bar) xdotool mousemove --window "$id" 8 464 click 1; size=18x478 ;;
    about) xdotool mousemove --window "$id" 36 464 click 1; size=230x111 ;;
    *) size= ;;
  esac
  if [ -n "$size" ]; then
    id=
    for _ in $(seq 1 100); do
      for w in $(xdotool search --onlyvisible --class pigmora 2>/dev/null); do
        if xdotool getwindowgeometry "$w" | grep -q "Geometry: $size\$"; then id=$w; fi
      done
      [ -n "$id" ] && break
      sleep 0.1
    done
    [ -n "$id" ] || { echo "the $5 window did not appear" >&2; exit 1; }
  fi
  sleep "$4"
  import -window "$id" "$3"
' _ "$work" "$bin" "$out" "$settle" "$which"
echo "$out"
