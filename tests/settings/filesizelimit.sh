#!/usr/bin/env bash
# Drives the real program under the X server that with-xvfb.sh started, with a limit on
# the size of the files it may write (ulimit -f) smaller than its settings file: the
# close button's save fails as any other (a message, the old file whole, nothing left
# beside it, exit status 1), in a directory that takes new files and in one that does
# not (where the file is rewritten in place). Only the program gets the limit, and it
# starts with the default action for SIGXFSZ, which ends a process whose write goes past
# the limit, whatever this script inherited.
#   filesizelimit.sh PIGMORA-BINARY
set -euo pipefail
export LC_ALL=C.UTF-8
unset LANGUAGE
bin=$1
work=$(mktemp -d)
app=
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A shell cannot reset a signal it was started with ignored; env can, for what it runs.
ignored=$(env --default-signal=XFSZ grep '^SigIgn:' /proc/self/status | awk '{print $2}')
(( (16#$ignored & (1 << 24)) == 0 )) || fail "SIGXFSZ would reach the program ignored"

# Root writes into a directory whatever its mode says; the program then runs without
# that override, as any user runs it.
asUser=()
if [ "$(id -u)" = 0 ]; then
  asUser=(setpriv --bounding-set=-dac_override,-dac_read_search --)
fi

# The old file: LF line ends (a save writes CR LF, so its bytes differ from these) and a
# name label of 1500 characters, past the limit of 1024 bytes.
old() {
  printf ' 10\n 20\n 30\n 40\n 50\n 60\n0A141E\n28323C\n'
  printf 'x%.0s' $(seq 1 1500)
  printf '\nold text\n'
}

# run WHERE MODE: the program in WHERE of mode MODE, closed by its close button.
run() {
  local dir=$work/$1
  mkdir "$dir"
  old >"$dir/pigmora.ini"
  chmod "$2" "$dir"
  (cd "$dir" && ulimit -f 1 && exec "${asUser[@]}" env --default-signal=XFSZ "$bin") &
  app=$!
  local main
  main=$(timeout 20 xdotool search --sync --onlyvisible --name '^PIGMORA$' | head -n1) ||
    fail "the main window did not appear ($1)"
  [ -n "$main" ] || fail "the main window did not appear ($1)"
  xdotool mousemove --window "$main" 132 464 click 1   # "閉じる"
  # The message box is titled "pigmora"; xdotool matches names whatever their letter
  # case, so the main window "PIGMORA" is left out by its id.
  local box=
  for _ in $(seq 1 100); do
    box=$(xdotool search --onlyvisible --name '^pigmora$' 2>/dev/null | grep -vx "$main" |
          head -n1) || true
    [ -n "$box" ] && break
    alive=0; kill -0 "$app" 2>/dev/null && alive=1
    [ "$alive" = 1 ] || break
    sleep 0.1
  done
  if [ -z "$box" ]; then
    status=0; wait "$app" || status=$?; app=
    fail "no message box appeared ($1); the program ended with status $status"
  fi
  xdotool key --clearmodifiers Return
  for _ in $(seq 1 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app" 2>/dev/null && fail "the run did not end after the message ($1)"
  status=0; wait "$app" || status=$?; app=
  [ "$status" = 1 ] || fail "the program ended with status $status, not 1 ($1)"
  chmod u+w "$dir"
  old | cmp -s - "$dir/pigmora.ini" || fail "pigmora.ini is not the old file ($1)"
  left=$(ls -A "$dir")
  [ "$left" = pigmora.ini ] || fail "left beside pigmora.ini ($1): $left"
  echo "ok: a save past the file-size limit fails with a message ($1)"
}

run writable 0755
run read-only 0555
