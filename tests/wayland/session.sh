#!/bin/sh
# A headless Wayland session for the dropper's tests, real from end to end: sway on its
# headless backend with Xwayland, pipewire, the desktop portal with its wlr backend
# (which shoots through grim) and its gtk backend, on a session bus of its own. The
# desktop is one 1280x1024 output filled with #3366CC.
#
#   session.sh test [--no-portal] [--two-screens] [--gradient] [--pointer PROGRAM] CMD...
#                                          starts a session, runs CMD in it, stops it;
#                                          exits with CMD's status
#   session.sh start BASE                  the same in steps, in the empty directory BASE
#   session.sh run BASE CMD...
#   session.sh stop BASE
#
# Run as root (as CI does): sway refuses to run as root, so the session and every
# client in it run as an unprivileged user of their own. The session lives in a mount
# namespace with a /tmp of its own: the wlr portal writes every shot to /tmp/out.png,
# and sessions running side by side must neither read nor delete each other's shot.
# --no-portal: nothing on the bus answers for the portal.
# --two-screens: a second output, 800x600 filled with #CC6633, right of the first.
# --gradient: the first output shows an image whose every pixel differs: pixel (x,y) is
#   red x mod 256, green y mod 256, blue 16 * (x div 256) + y div 256.
# --pointer PROGRAM: the session's programs find PROGRAM (tests/wayland/virtualpointer,
#   which gives the seat a pointer) as $PIGMORA_VIRTUAL_POINTER.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
user=${PIGMORA_SESSION_USER:-pigmora-session}
background=3366CC
# Passed on from the caller to the programs run in the session.
passed="QT_QPA_PLATFORM QT_SCALE_FACTOR QT_LOGGING_RULES ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS"

fail() { echo "session.sh: $*" >&2; exit 1; }

as_user() {
  setpriv --reuid="$(id -u "$user")" --regid="$(id -g "$user")" --init-groups \
    env -i PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"
}

# in_session BASE CMD...: CMD as the session's user in the session's mount namespace,
# with nothing of the session's environment.
in_session() {
  session_pid=$(cat "$1/session.pid")
  shift
  nsenter --mount="/proc/$session_pid/ns/mnt" -- \
    setpriv --reuid="$(id -u "$user")" --regid="$(id -g "$user")" --init-groups \
    env -i PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"
}

# run BASE CMD...: CMD as the session's user, in the session's namespace and environment.
run() {
  base=$1
  shift
  [ -s "$base/session.pid" ] || fail "no session in $base"
  # A program or script the session's user cannot reach where it lies runs from a copy
  # in the session's directory: a build under a home directory of mode 700, or one under
  # /tmp, which the session's namespace replaces with a /tmp of its own. The lib/ beside
  # a program's directory goes along, in the same place: pigmora loads its windows from
  # there.
  n=0
  for arg in "$@"; do
    if [ -f "$arg" ] && ! in_session "$base" test -r "$arg"; then
      n=$((n + 1))
      dir=$(dirname "$arg")
      mkdir -p "$base/bin/$n/$(basename "$dir")"
      cp "$arg" "$base/bin/$n/$(basename "$dir")/"
      if [ -d "$dir/../lib" ]; then cp -R "$dir/../lib" "$base/bin/$n/lib"; fi
      chmod -R a+rX "$base/bin"
      arg="$base/bin/$n/$(basename "$dir")/$(basename "$arg")"
    fi
    set -- "$@" "$arg"
    shift
  done
  # shellcheck disable=SC2016 # expanded by the inner shell
  set -- sh -c '. "$0" && cd "$HOME" && exec "$@"' "$base/session.env" "$@"
  for name in $passed; do
    eval "[ -z \"\${$name+set}\" ]" || set -- "$name=$(eval "printf %s \"\$$name\"")" "$@"
  done
  in_session "$base" "$@"
}

# stop BASE: ends the session's runner, waits for every process of its session to go,
# kills what is left, by the session's id.
stop() {
  base=$1
  if [ -s "$base/session.pid" ]; then
    pid=$(cat "$base/session.pid")
    kill "$pid" 2>/dev/null || true
    n=0
    while pgrep -s "$pid" >/dev/null && [ $n -lt 50 ]; do n=$((n + 1)); sleep 0.1; done
    if pgrep -s "$pid" >/dev/null; then pkill -KILL -s "$pid" || true; fi
    rm -f "$base/session.pid"
  fi
}

start() {
  base=$1
  no_portal=${2:-}
  outputs=${3:-1}
  gradient=${4:-}
  [ "$(id -u)" = 0 ] || fail "run me as root"
  for program in sway Xwayland pipewire grim dbus-daemon setpriv nsenter unshare convert \
                 /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-wlr \
                 /usr/libexec/xdg-desktop-portal-gtk; do
    command -v "$program" >/dev/null || fail "$program is missing (scripts/deps.sh --test installs it)"
  done
  # Several sessions may create the user at once, and useradd looks for the name before
  # it locks the user database: two at once can both add it, with two uids. One at a time.
  flock /etc/.pigmora-session-user sh -c \
    'id -u "$1" >/dev/null 2>&1 || useradd -r -U -d /nonexistent -s /usr/sbin/nologin "$1"' \
    sh "$user" || fail "cannot create the user $user"
  id -u "$user" >/dev/null 2>&1 || fail "cannot create the user $user"
  mkdir -p "$base/run" "$base/home"
  chmod 755 "$base"
  chmod 700 "$base/run"
  chown "$user:" "$base/run" "$base/home"
  cp "$here/portalshot.py" "$base/"
  desktop="bg #$background solid_color"
  # Where the portal's shot is first looked at, and the colour it must have there.
  probe=0,0
  if [ -n "$gradient" ]; then
    /usr/bin/python3 -c '
import sys
w, h = 1280, 1024
sys.stdout.buffer.write(b"P6 %d %d 255\n" % (w, h) + bytes(
    v for y in range(h) for x in range(w) for v in (x % 256, y % 256, 16 * (x // 256) + y // 256)))
' >"$base/desktop.ppm"
    convert "$base/desktop.ppm" "$base/desktop.png"
    rm "$base/desktop.ppm"
    chmod a+r "$base/desktop.png"
    desktop="bg $base/desktop.png stretch"
    probe=300,600 background=2C5812
  fi
  if [ -n "$no_portal" ]; then
    # The bus looks for services in the session's runtime directory first: this one
    # stands for the portal's name and fails to start.
    mkdir -p "$base/run/dbus-1/services"
    printf '[D-BUS Service]\nName=org.freedesktop.portal.Desktop\nExec=/bin/false\n' \
      >"$base/run/dbus-1/services/org.freedesktop.portal.Desktop.service"
    chown -R "$user:" "$base/run/dbus-1"
  fi
  cat >"$base/sway.conf" <<CONF
output HEADLESS-1 resolution 1280x1024 position 0 0 $desktop
output HEADLESS-2 resolution 800x600 position 1280 0 bg #CC6633 solid_color
xwayland enable
exec sh -c 'dbus-update-activation-environment WAYLAND_DISPLAY DISPLAY SWAYSOCK && env | grep -E "^(WAYLAND_DISPLAY|DISPLAY|SWAYSOCK)=" | sed "s/^/export /" >"\$XDG_RUNTIME_DIR/e" && mv "\$XDG_RUNTIME_DIR/e" "\$XDG_RUNTIME_DIR/sway.env"'
CONF
  cat >"$base/runner.sh" <<'RUNNER'
# The session's first process, its leader: the bus, pipewire and sway; the portals are
# started by the bus when first asked for. TERM ends them all.
echo $$ >"$XDG_RUNTIME_DIR/pid"
# Ends with the test that started it, even one killed outright (a timeout).
if [ -n "${WATCH:-}" ]; then
  (while [ -d "/proc/$WATCH" ]; do sleep 1; done; kill $$) &
fi
bus= pipewire= sway=
bye() { trap '' TERM INT HUP; kill $sway $pipewire; wait $sway $pipewire; kill $bus; wait $bus; exit 0; }
trap bye TERM INT HUP
dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS" & bus=$!
until [ -S "$XDG_RUNTIME_DIR/bus" ]; do sleep 0.05; done
pipewire & pipewire=$!
WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=$OUTPUTS WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway -c "$XDG_RUNTIME_DIR/../sway.conf" & sway=$!
wait $sway
bye
RUNNER
  env="HOME=$base/home XDG_RUNTIME_DIR=$base/run XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland"
  env="$env DBUS_SESSION_BUS_ADDRESS=unix:path=$base/run/bus"
  runner_env="$env OUTPUTS=$outputs WATCH=${watch:-}"
  # shellcheck disable=SC2086 # the words of $env are meant to be split
  setsid unshare --mount sh -c 'mount -t tmpfs -o mode=1777 tmpfs /tmp && exec "$@"' sh \
    setpriv --reuid="$(id -u "$user")" --regid="$(id -g "$user")" --init-groups \
    env -i PATH=/usr/bin:/bin LANG=C.UTF-8 $runner_env sh "$base/runner.sh" \
    </dev/null >"$base/session.log" 2>&1 &
  n=0
  until [ -s "$base/run/sway.env" ]; do
    n=$((n + 1))
    [ $n -lt 300 ] || { cat "$base/session.log" >&2; fail "sway did not start"; }
    sleep 0.05
  done
  cp "$base/run/pid" "$base/session.pid"
  { cat "$base/run/sway.env"; echo "export $env"; } >"$base/session.env"
  [ -z "$no_portal" ] || return 0
  # Ready when a real shot through the portal shows the background (as RRGGBB, or
  # RRGGBBAA where the desktop is not a rectangle and the shot has alpha).
  n=0
  until shot=$(run "$base" /usr/bin/python3 "$base/portalshot.py" 2>>"$base/session.log") &&
        [ "$(run "$base" /usr/bin/convert "$(echo "$shot" | cut -d' ' -f2 | sed 's|^file://||')" \
              -format "%[hex:p{$probe}]" info: 2>>"$base/session.log" | cut -c1-6)" = "$background" ]; do
    n=$((n + 1))
    if [ $n -ge 20 ]; then
      cat "$base/session.log" >&2
      stop "$base"
      fail "the portal did not answer with the desktop"
    fi
    sleep 0.5
  done
}

case "${1:-}" in
  start) start "$2" ;;
  stop) stop "$2" ;;
  run) shift; run "$@" ;;
  test)
    shift
    no_portal='' outputs=1 gradient='' pointer=''
    while :; do
      case "${1:-}" in
        --no-portal) no_portal=yes; shift ;;
        --two-screens) outputs=2; shift ;;
        --gradient) gradient=yes; shift ;;
        --pointer) pointer=${2:?--pointer needs a program}; shift 2 ;;
        *) break ;;
      esac
    done
    base=$(mktemp -d /var/tmp/pigmora-wayland.XXXXXX)
    watch=$$
    # The status is CMD's: nothing here may change it on the way out.
    trap 'stop "$base" || true; rm -rf "$base" 2>/dev/null || { sleep 1; rm -rf "$base"; } || true' EXIT
    trap 'exit 1' INT TERM HUP
    start "$base" "$no_portal" "$outputs" "$gradient"
    if [ -n "$pointer" ]; then
      mkdir -p "$base/bin"
      cp "$pointer" "$base/bin/virtualpointer"
      chmod a+rx "$base/bin" "$base/bin/virtualpointer"
      echo "export PIGMORA_VIRTUAL_POINTER=$base/bin/virtualpointer" >>"$base/session.env"
    fi
    status=0
    run "$base" "$@" || status=$?
    [ $status = 0 ] || { echo "--- session log" >&2; tail -n 40 "$base/session.log" >&2; }
    exit $status
    ;;
  *) echo "usage: $0 test [--no-portal] [--two-screens] [--gradient] [--pointer PROGRAM] CMD... | start BASE | run BASE CMD... | stop BASE" >&2; exit 2 ;;
esac
