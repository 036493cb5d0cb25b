#!/usr/bin/env bash
# Runs a command under a private Xvfb and stops the server afterwards, also when the
# command fails or is interrupted.
#   with-xvfb.sh WIDTHxHEIGHT command [args...]
# With PIGMORA_XVFB_FOREIGN_SEGMENTS=helper (a sysvsegments program), the server runs in
# an IPC namespace of its own that holds a few SysV segments of a screen's size, made by
# the helper before the server starts, and the command runs in another fresh namespace:
# the segment ids the command would make are the ids the server's namespace holds. The
# command gets the server's PID in PIGMORA_XVFB_PID and the segment ids in
# PIGMORA_FOREIGN_SEGMENTS (both namespaces need root).
set -euo pipefail
geometry=$1
shift

fdfile=$(mktemp)
segments=${PIGMORA_XVFB_FOREIGN_SEGMENTS:-}
unset PIGMORA_XVFB_FOREIGN_SEGMENTS
# PIGMORA_XVFB_NO_SHM=1: a server without MIT-SHM, as a remote display is.
shm=+extension
[ "${PIGMORA_XVFB_NO_SHM:-}" = 1 ] && shm=-extension
# PIGMORA_XVFB_DEPTH=16 (or 30): a root window of another depth than 24.
depth=${PIGMORA_XVFB_DEPTH:-24}
xvfb=(Xvfb -displayfd 3 -screen 0 "${geometry}x${depth}" -nolisten tcp -noreset "$shm" MIT-SHM)
if [ -n "$segments" ]; then
  idfile=$(mktemp)
  bytes=$(( ${geometry%x*} * ${geometry#*x} * 4 ))
  unshare --ipc -- sh -c '"$1" fill 4 "$2" >"$3" && shift 3 && exec "$@"' sh \
      "$segments" "$bytes" "$idfile" "${xvfb[@]}" 3>"$fdfile" 2>/dev/null &
else
  "${xvfb[@]}" 3>"$fdfile" 2>/dev/null &
fi
xvfb_pid=$!
cleanup() {
  kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true
  rm -f "$fdfile" ${idfile:+"$idfile"}
}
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
if [ -n "$segments" ]; then
  PIGMORA_FOREIGN_SEGMENTS=$(tr '\n' ' ' <"$idfile")
  [ -n "$PIGMORA_FOREIGN_SEGMENTS" ] || { echo "no foreign segments were made" >&2; exit 1; }
  export PIGMORA_FOREIGN_SEGMENTS PIGMORA_XVFB_PID=$xvfb_pid
  unshare --ipc -- "$@"
else
  "$@"
fi
