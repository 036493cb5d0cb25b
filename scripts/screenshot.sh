#!/usr/bin/env bash
# Takes a screenshot of the main window as it opens, under a private Xvfb.
#   scripts/screenshot.sh BINARY OUT.png [seconds-to-wait-after-map]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "$1")
out=$(realpath -m "$2")
settle=${3:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/../tests/with-xvfb.sh" 1920x1200 bash -c '
  cd "$1"
  "$2" & app=$!
  trap "kill $app 2>/dev/null || true" EXIT
  id=$(xdotool search --sync --onlyvisible --name "^PIGMORA$" | head -n1)
  sleep "$4"
  import -window "$id" "$3"
' _ "$work" "$bin" "$out" "$settle"
echo "$out"
