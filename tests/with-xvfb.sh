#!/usr/bin/env bash
# Runs a command under a private Xvfb and stops the server afterwards, also when the
# command fails or is interrupted.
#   with-xvfb.sh WIDTHxHEIGHT command [args...]
set -euo pipefail
geometry=$1
shift

fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${geometry}x24" -nolisten tcp -noreset +extension MIT-SHM \
     3>"$fdfile" 2>/dev/null &
xvfb_pid=$!
cleanup() { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; rm -f "$fdfile"; }
trap cleanup EXIT INT TERM

for _ in $(seq 1 100); do
  if [ -s "$fdfile" ]; then break; fi
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then echo "Xvfb did not start" >&2; exit 1; fi
  sleep 0.05
done
display=$(head -n1 "$fdfile")
[ -n "$display" ] || { echo "Xvfb gave no display" >&2; exit 1; }

export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb
"$@"
