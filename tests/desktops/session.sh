#!/usr/bin/env bash
# Headless GNOME and KDE Plasma sessions for the dropper's tests, each with its own desktop
# portal: gnome-shell 43 (mutter, xdg-desktop-portal-gnome) and kwin_wayland 5.27
# (xdg-desktop-portal-kde), one 1280x1024 output, both with Xwayland.
#
#   session.sh test gnome|kde [OPTIONS] CMD...
#                                      starts a session, runs CMD in it, stops it; exits
#                                      with CMD's status
#   session.sh start gnome|kde BASE [OPTIONS] [--watch PID]
#                                      the same in steps, in the empty directory BASE; with
#                                      --watch, the session ends when the process PID does
#   session.sh run BASE CMD...         CMD as the session's user, in its environment
#   session.sh input BASE move X Y | click X Y | press | key NAME | sleep SECONDS ...
#                                      input through the compositor, which reaches Xwayland
#                                      and Wayland windows alike; press clicks where the
#                                      pointer is, without moving it
#   session.sh shot BASE OUT.png       the whole desktop, not through the portal
#   session.sh stop BASE
# OPTIONS: --grant (GNOME: the permission store allows host programs to take screenshots,
# so that no dialog asks), --no-pictures (KDE: no ~/Pictures, where its portal saves
# every shot and without which it fails).
#
# Run as root (as CI does): the session and every client in it run as an unprivileged
# user of their own. CMD, and the commands in BASE/bin (desk.py and the helpers built
# from src/), see the session's environment, BASE/session.env.
#
# The desktop is #3366CC with a 64x64 gradient at (400,337): pixel (400+x, 337+y) is
# (4x, 4y, 0x80), so that a pick one pixel off shows in its code.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
user=${PIGMORA_SESSION_USER:-pigmora-session}
width=1280 height=1024 background=3366CC
# Passed on from the caller to the programs run in the session.
passed="QT_QPA_PLATFORM QT_SCALE_FACTOR QT_LOGGING_RULES QTEST_FUNCTION_TIMEOUT ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS PIGMORA_DESKTOP_SHOTS"
# mutter and KWin would take the first free X display from :0; these sessions use only
# :230 to :249, out of the way of every other X server the tests start.
first_display=230 last_display=249
claims=/tmp/.pigmora-desktop-displays

fail() { echo "session.sh: $*" >&2; exit 1; }

as_user() {
  setpriv --reuid="$(id -u "$user")" --regid="$(id -g "$user")" --init-groups env -i "$@"
}

# run CMD...: CMD as the session's user, in its environment. A program or script the
# user cannot reach where it lies (a build under a home directory of mode 700) runs from a
# copy in the session's directory; the lib/ beside the program's directory goes along, in
# the same place, since pigmora loads its windows from there.
run() {
  [ -s "$B/session.env" ] || fail "no session in $B"
  local n=0 arg name dir copy
  for arg in "$@"; do
    if [ -f "$arg" ] && ! as_user test -r "$arg"; then
      n=$((n + 1))
      dir=$(dirname "$arg")
      copy=$B/bin/$n/$(basename "$dir")/$(basename "$arg")
      mkdir -p "$(dirname "$copy")"
      cp "$arg" "$copy"
      if [ -d "$dir/../lib" ]; then cp -R "$dir/../lib" "$B/bin/$n/lib"; fi
      chmod -R a+rX "$B/bin/$n"
      arg=$copy
    fi
    set -- "$@" "$arg"
    shift
  done
  local pass=()
  for name in $passed; do
    [ -z "${!name+set}" ] || pass+=("$name=${!name}")
  done
  # shellcheck disable=SC2016 # expanded by the inner shell
  as_user ${pass[@]+"${pass[@]}"} sh -c '. "$0" && cd "$HOME" && exec "$@"' "$B/session.env" "$@"
}

desk() { run python3 "$B/bin/desk.py" "$@"; }
# desk_within SECONDS ARGS...: the same, given up after that long.
desk_within() { local t=$1; shift; run timeout "$t" python3 "$B/bin/desk.py" "$@"; }

# --- X display numbers ------------------------------------------------------------------
# A number is free when no X server holds it (lock file, socket file, abstract socket)
# and no session starting beside this one has claimed it.
x_free() {
  [ ! -e "/tmp/.X$1-lock" ] && [ ! -e "/tmp/.X11-unix/X$1" ] &&
    ! grep -q "@/tmp/.X11-unix/X$1\$" /proc/net/unix && [ ! -e "$claims/$1" ]
}

# What a killed session leaves: a claim whose session is gone, and the lock and socket of
# an X server of the session's user that is gone (KWin leaves the sockets it was handed,
# mutter its lock when it was killed).
clear_stale() {
  local n pid uid
  uid=$(id -u "$user")
  for n in $(seq $first_display $last_display); do
    if [ -e "$claims/$n" ]; then
      pid=$(cat "$claims/$n" 2>/dev/null || true)
      # An empty claim is one being written (by a session that does not replace it whole):
      # stale only once it has stayed empty for a while.
      if { [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; } ||
         { [ -z "$pid" ] && [ -n "$(find "$claims/$n" -mmin +1 2>/dev/null)" ]; }; then
        rm -f "$claims/$n"
      fi
    fi
    if [ -e "/tmp/.X$n-lock" ] && [ "$(stat -c %u "/tmp/.X$n-lock")" = "$uid" ]; then
      pid=$(tr -dc 0-9 2>/dev/null <"/tmp/.X$n-lock" || true)
      # A lock is made empty and then given its server's id: an empty one is stale only
      # once it has stayed empty for a while.
      if { [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; } ||
         { [ -z "$pid" ] && [ -n "$(find "/tmp/.X$n-lock" -mmin +1 2>/dev/null)" ]; }; then
        rm -f "/tmp/.X$n-lock"
        [ "$(stat -c %u "/tmp/.X11-unix/X$n" 2>/dev/null)" != "$uid" ] || rm -f "/tmp/.X11-unix/X$n"
      fi
    fi
  done
}

# claim_displays COUNT: claims COUNT consecutive free numbers (mutter takes N and N+1 for
# its private services) for as long as this process lives, and prints the first. Sessions
# starting side by side take turns here.
claim_displays() {
  local count=$1 owner=$$ n i ok
  mkdir -p "$claims"
  chmod 755 "$claims"
  exec 9>"$claims/lock"
  flock 9
  clear_stale
  for n in $(seq $first_display $((last_display + 1 - count))); do
    ok=1
    for i in $(seq 0 $((count - 1))); do x_free $((n + i)) || ok=0; done
    if [ $ok = 1 ]; then
      for i in $(seq 0 $((count - 1))); do echo "$owner" >"$claims/$((n + i))"; done
      flock -u 9
      echo "$n"
      return 0
    fi
  done
  flock -u 9
  return 1
}

# --- what the session runs, in BASE/bin, where its user reads it -------------------------
build() {
  local bin=$B/bin src=$here/src
  mkdir -p "$bin"
  cp "$here/session.sh" "$here/desk.py" "$here/pickcommon.sh" "$bin/"
  if [ "$desk" = gnome ]; then
    gcc -shared -fPIC -O2 -Wall -o "$bin/shellpreload.so" "$src/shellpreload.c" -ldl
  else
    local proto=/usr/share/plasma-wayland-protocols/fake-input.xml
    wayland-scanner client-header "$proto" "$bin/fake-input-client.h"
    wayland-scanner private-code "$proto" "$bin/fake-input.c"
    # shellcheck disable=SC2046 # pkg-config's words are flags
    gcc -O2 -Wall -I"$bin" -o "$bin/kinput" "$src/kinput.c" "$bin/fake-input.c" \
      $(pkg-config --cflags --libs wayland-client)
    # shellcheck disable=SC2046
    gcc -O2 -Wall -o "$bin/deskwin" "$src/deskwin.c" $(pkg-config --cflags --libs xcb)
    # A copy without the installed binary's file capability (cap_sys_resource): where
    # capabilities cannot be raised, an unprivileged exec of that one is refused.
    cp /usr/bin/kwin_wayland "$bin/kwin_wayland"
    # The interpreter that KWin lets take screenshots (see shot() in desk.py).
    cp "$(readlink -f /usr/bin/python3)" "$bin/shot-python"
  fi
  chmod -R a+rX "$bin"
}

# --- the session's first process, its leader, as its user --------------------------------
# runner DESK N GRANT [WATCH]: the buses, pipewire and the compositor (and on KDE the desktop
# window); the portals are started by the bus when first asked for. TERM ends them all.
runner() {
  local desk=$1 n=$2 grant=$3 watch=${4:-} comp='' others=''
  bye() {  # the compositor first, so that its clients see it go; the buses last
    trap '' TERM INT HUP
    set +e
    # gnome-shell can hang as it quits (closing its sound theme): it has five seconds.
    if [ -n "$comp" ]; then
      kill "$comp" 2>/dev/null
      local i
      for i in $(seq 50); do kill -0 "$comp" 2>/dev/null || break; sleep 0.1; done
      kill -KILL "$comp" 2>/dev/null
      wait "$comp" 2>/dev/null
    fi
    # shellcheck disable=SC2086 # a list of ids
    kill $others 2>/dev/null
    wait
    exit 0
  }
  trap bye TERM INT HUP
  echo $$ >"$XDG_RUNTIME_DIR/session.pid"
  # Ends with the test that started it, even one killed outright (a timeout).
  if [ -n "$watch" ]; then
    (while [ -d "/proc/$watch" ]; do sleep 0.5; done; kill $$) &
    others=$!
  fi
  dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS" &
  others="$others $!"
  if [ "$desk" = gnome ]; then
    # gnome-shell's login manager code needs a system bus, or it stops with a JS error.
    dbus-daemon --session --nofork --nopidfile --address="$DBUS_SYSTEM_BUS_ADDRESS" &
    others="$others $!"
  fi
  until [ -S "$XDG_RUNTIME_DIR/bus" ] && { [ "$desk" = kde ] || [ -S "$XDG_RUNTIME_DIR/sysbus" ]; }; do
    sleep 0.05
  done
  dbus-update-activation-environment --all
  # mutter's screen casts, which GNOME's remote-desktop input needs, go through pipewire.
  pipewire &
  others="$others $!"
  if [ "$desk" = gnome ]; then
    gsettings set org.gnome.desktop.background primary-color "#$background"
    gsettings set org.gnome.desktop.background color-shading-type solid
    gsettings set org.gnome.desktop.background picture-uri "file://$B/wallpaper.png"
    gsettings set org.gnome.desktop.background picture-uri-dark "file://$B/wallpaper.png"
    gsettings set org.gnome.desktop.background picture-options stretched
    if [ "$grant" = 1 ]; then  # host programs have the empty application id
      gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore \
        --object-path /org/freedesktop/impl/portal/PermissionStore \
        --method org.freedesktop.impl.portal.PermissionStore.SetPermission \
        screenshot true screenshot '' "['yes']" >/dev/null
    fi
    env -u DISPLAY -u WAYLAND_DISPLAY PIGMORA_DESK_XDISPLAY="$n" LD_PRELOAD="$B/bin/shellpreload.so" \
      gnome-shell --headless --wayland --wayland-display="pigmora-desk-$n" \
      --virtual-monitor "${width}x$height" &
    comp=$!
  else
    env -u DISPLAY -u WAYLAND_DISPLAY python3 "$B/bin/desk.py" kwin "$n" "$XAUTHORITY" \
      "$B/bin/kwin_wayland" --virtual --width $width --height $height --socket "pigmora-desk-$n" \
      --no-lockscreen --no-global-shortcuts --no-kactivities &
    comp=$!
    local i
    for i in $(seq 600); do [ -S "$XDG_RUNTIME_DIR/pigmora-desk-$n" ] && break; sleep 0.05; done
    "$B/bin/deskwin" $width $height &
    others="$others $!"
  fi
  wait "$comp" || true
  comp=''
  bye
}

# --- stopping -----------------------------------------------------------------------------
# The session's processes: those of its process session, and every process of the user
# whose environment names the session's runtime directory (so also those started by run).
members() {
  local sid=${1:-0} uid named
  uid=$(id -u "$user")
  # One pass over every environment: the user runs other sessions' programs too, and a
  # process at a time would cost seconds on a busy machine.
  named=$(grep -lzxF "XDG_RUNTIME_DIR=$B/run" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 | tr '\n' ' ') || true
  # Zombies wait for init to reap them.
  # shellcheck disable=SC2016 # awk's own fields
  ps -e -o pid=,sid=,uid=,stat= | awk -v sid="$sid" -v uid="$uid" -v named=" $named" '
    $3 == uid && $4 !~ /^Z/ && ($2 == sid || index(named, " " $1 " ")) { print $1 }'
}

stop() {
  local sid left i n f uid pid owner
  uid=$(id -u "$user")
  sid=$(cat "$B/session.pid" "$B/run/session.pid" 2>/dev/null | head -1 || true)
  [ -z "$sid" ] || kill -TERM "$sid" 2>/dev/null || true
  local deadline=$(($(date +%s) + 5))
  while left=$(members "$sid") && [ -n "$left" ] && [ "$(date +%s)" -lt "$deadline" ]; do
    sleep 0.1
  done
  if [ -n "$left" ]; then
    # shellcheck disable=SC2086 # a list of ids
    kill -TERM $left 2>/dev/null || true
    sleep 1
    left=$(members "$sid")
    # shellcheck disable=SC2086
    [ -z "$left" ] || kill -KILL $left 2>/dev/null || true
    # The display numbers go back only once nothing of the session can still hold them.
    deadline=$(($(date +%s) + 5))
    while [ -n "$(members "$sid")" ] && [ "$(date +%s)" -lt "$deadline" ]; do sleep 0.1; done
  fi
  # KWin leaves the X sockets it was handed, mutter its locks if it was killed. A lock whose
  # server still runs is another session's (one that took the number in spite of this
  # one's claim, or after it was given back): its files and its claim stay.
  for n in $(cat "$B/displays" 2>/dev/null); do
    # This session's leader went first: a session starting meanwhile may have taken its
    # claim for a dead session's and claimed the number itself. Then it is that one's.
    owner=$(cat "$claims/$n" 2>/dev/null || true)
    [ -z "$owner" ] || [ "$owner" = "$sid" ] || [ "$owner" = $$ ] || continue
    pid=$(tr -dc 0-9 2>/dev/null <"/tmp/.X$n-lock" || true)
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      echo "session.sh: :$n is held by process $pid of another session; left to it" >&2
      continue
    fi
    for f in "/tmp/.X$n-lock" "/tmp/.X11-unix/X$n"; do
      [ ! -e "$f" ] || [ "$(stat -c %u "$f")" != "$uid" ] || rm -f "$f"
    done
    rm -f "$claims/$n"
  done
  # The document portal's FUSE mount outlives its process.
  ! mountpoint -q "$B/run/doc" 2>/dev/null || umount -l "$B/run/doc"
  # A start that fails stops the session, and the exit stops it again: the second stop
  # finds no leader's id to signal (by then it may be another process's) and no display
  # numbers to give back (by then another session may have claimed them, and made sockets
  # of the same user).
  rm -f "$B/session.pid" "$B/run/session.pid" "$B/displays"
}

# --- starting -----------------------------------------------------------------------------
# How many times longer than on an idle machine the session may take to come up: the load
# per processor, rounded up, at least 1. A compositor, a shell and a portal that all render
# in software get as much of the machine as the load leaves them.
slowness() {
  awk -v cpus="$(nproc)" '{ f = $1 / cpus; f = f > int(f) ? int(f) + 1 : f; print f < 1 ? 1 : f }' /proc/loadavg
}

# What each step of the start took, for the line that says the session is ready.
steps=
now_ms() { date +%s%3N; }

# wait_for SECONDS WHAT CMD...: retries CMD every 0.2 s until it succeeds, for SECONDS on an
# idle machine and that many times longer as the load says when the wait starts.
wait_for() {
  local t=$1 what=$2 began deadline
  shift 2
  t=$((t * $(slowness)))
  began=$(now_ms)
  deadline=$((began + t * 1000))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    if "$@" >/dev/null 2>&1; then
      steps="$steps${steps:+, }$what $(awk -v ms=$(($(now_ms) - began)) 'BEGIN { printf "%.1f", ms / 1000 }') s"
      return 0
    fi
    sleep 0.2
  done
  echo "session.sh: no $what after $t s (load $(cut -d' ' -f1 /proc/loadavg)); the session's log:" >&2
  tail -n 40 "$B/session.log" >&2
  stop
  exit 1
}

# The desktop shows #3366CC and the gradient in an independent screenshot.
desktop_shown() {
  desk_within 20 shot "$B/run/check.png" || return 1
  [ "$(desk pixel "$B/run/check.png" 1000 900)" = $background ] &&
    [ "$(desk pixel "$B/run/check.png" 410 357)" = 285080 ]
}
# The portal answers a real Screenshot whose picture shows the same. Without ~/Pictures the
# KDE portal answers with an error: any answer will do there.
portal_shot_ok() {
  local r
  r=$(desk_within 40 portal-shot 2>/dev/null) || true
  # shellcheck disable=SC2086 # CODE URI SECONDS
  set -- $r
  if [ "$desk$pictures" = kde0 ]; then [ -n "$r" ]; return; fi
  [ "${1:-}" = 0 ] && [ "$(desk pixel "${2#file://}" 1000 900)" = $background ] && rm -f "${2#file://}"
}
# Without the grant a Screenshot would open GNOME's permission dialog: the frontend and
# the backend answering will do.
gnome_portal_up() {
  run gdbus call --timeout 10 --session --dest org.freedesktop.impl.portal.desktop.gnome \
    --object-path /org/freedesktop/portal/desktop --method org.freedesktop.DBus.Peer.Ping &&
    run gdbus call --timeout 10 --session --dest org.freedesktop.portal.Desktop \
      --object-path /org/freedesktop/portal/desktop \
      --method org.freedesktop.DBus.Properties.Get org.freedesktop.portal.Screenshot version
}

# start [OPTIONS]: a session in the empty directory $B; returns once it is ready.
start() {
  local grant=0 watch='' n count xauth a program started
  pictures=1
  while [ $# -gt 0 ]; do
    case $1 in
      --grant) grant=1 ;;
      --no-pictures) pictures=0 ;;
      --watch) watch=${2:?--watch PID}; shift ;;
      *) fail "unknown option $1" ;;
    esac
    shift
  done
  [ "$(id -u)" = 0 ] || fail "run me as root"
  started=$(date +%s)
  [ -z "$(ls -A "$B")" ] || fail "$B is not empty"
  local programs="dbus-daemon dbus-update-activation-environment pipewire Xwayland setpriv flock
    gcc python3 gdbus /usr/libexec/xdg-desktop-portal"
  if [ "$desk" = gnome ]; then
    programs="$programs gnome-shell gnome-screenshot gsettings /usr/libexec/xdg-desktop-portal-gnome"
  else
    programs="$programs kwin_wayland xauth wayland-scanner pkg-config /usr/lib/*/libexec/xdg-desktop-portal-kde"
  fi
  for program in $programs; do
    command -v "$program" >/dev/null || fail "$program is missing (scripts/deps.sh --test installs it)"
  done
  # Several sessions may create the user at once, and useradd looks for the name before
  # it locks the user database: two at once can both add it, with two uids. One at a time.
  flock /etc/.pigmora-session-user sh -c \
    'id -u "$1" >/dev/null 2>&1 || useradd -r -U -d /nonexistent -s /usr/sbin/nologin "$1"' \
    sh "$user" || fail "cannot create the user $user"
  id -u "$user" >/dev/null 2>&1 || fail "cannot create the user $user"

  count=1
  [ "$desk" = gnome ] && count=2
  n=$(claim_displays $count) || fail "no free X display in :$first_display-:$last_display"
  seq "$n" $((n + count - 1)) >"$B/displays"
  mkdir -p "$B/run" "$B/home"
  chmod 755 "$B"
  chmod 700 "$B/run"
  build
  local current=GNOME extra="DBUS_SYSTEM_BUS_ADDRESS=unix:path=$B/run/sysbus"
  if [ "$desk" = gnome ]; then
    wallpaper "$B/wallpaper.png"
    # Without a display manager the shell cannot lock the screen; it says so once per
    # user, in a banner over the top of the desktop, unless this file exists.
    mkdir -p "$B/home/.local/share/gnome-shell"
    touch "$B/home/.local/share/gnome-shell/lock-warning-shown"
  else
    current=KDE extra="XAUTHORITY=$B/run/xauthority KDE_FULL_SESSION=true KDE_SESSION_VERSION=5"
    [ $pictures = 0 ] || mkdir -p "$B/home/Pictures"
    # KWin offers restricted D-Bus interfaces and Wayland protocols only to executables
    # that a desktop file names with X-KDE-DBUS-Restricted-Interfaces or
    # X-KDE-Wayland-Interfaces: the screenshots and the input of these tests. pigmora is
    # granted nothing.
    local apps=$B/home/.local/share/applications
    mkdir -p "$apps"
    printf '[Desktop Entry]\nType=Application\nName=Test screenshots\nNoDisplay=true\nExec=%s\nX-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2\n' \
      "$B/bin/shot-python" >"$apps/pigmora-desk-shot.desktop"
    printf '[Desktop Entry]\nType=Application\nName=Test input\nNoDisplay=true\nExec=%s\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n' \
      "$B/bin/kinput" >"$apps/pigmora-desk-input.desktop"
  fi
  # Only this desktop's portal backends, as on a machine with just this desktop: the
  # frontend would otherwise start the other desktop's backend for interfaces this one
  # lacks.
  mkdir -p "$B/portals"
  grep -ilE "^UseIn=(.*;)?$desk(;|\$)" /usr/share/xdg-desktop-portal/portals/*.portal |
    xargs -r cp -t "$B/portals"
  extra="$extra XDG_DESKTOP_PORTAL_DIR=$B/portals"
  chown -R "$user:" "$B/run" "$B/home"
  local env="HOME=$B/home XDG_RUNTIME_DIR=$B/run DBUS_SESSION_BUS_ADDRESS=unix:path=$B/run/bus
    $extra WAYLAND_DISPLAY=pigmora-desk-$n DISPLAY=:$n XDG_CURRENT_DESKTOP=$current
    XDG_SESSION_TYPE=wayland LANG=C.UTF-8"
  # shellcheck disable=SC2086 # the words of $env are meant to be split
  as_user $env PATH=/usr/bin:/bin setsid bash "$B/bin/session.sh" _runner "$desk" "$B" "$n" "$grant" "$watch" \
    </dev/null >"$B/session.log" 2>&1 9>&- &
  wait_for 10 "session leader" test -s "$B/run/session.pid"
  cp "$B/run/session.pid" "$B/session.pid"
  # From now on the numbers are the session's for as long as it lives. Each claim is
  # replaced whole: another session clearing stale claims would take an emptied one for
  # a dead session's.
  for a in $(cat "$B/displays"); do
    cp "$B/session.pid" "$claims/.$a.$$" && mv -f "$claims/.$a.$$" "$claims/$a"
  done

  wait_for 30 compositor test -S "$B/run/pigmora-desk-$n" -a -S "/tmp/.X11-unix/X$n"
  if [ "$desk" = gnome ]; then
    # mutter writes the X authority file under a name of its own choosing.
    wait_for 10 "Xwayland authority" sh -c "ls '$B'/run/.mutter-Xwaylandauth.* | grep -q ."
    xauth=$(ls "$B"/run/.mutter-Xwaylandauth.* | head -1)
    env="$env XAUTHORITY=$xauth"
  fi
  for a in $env "PATH=$B/bin:/usr/bin:/bin"; do echo "export ${a%%=*}='${a#*=}'"; done >"$B/session.env"
  chmod a+r "$B/session.env"
  if [ "$desk" = gnome ]; then
    run dbus-update-activation-environment "XAUTHORITY=$xauth"
    wait_for 30 "gnome-shell on the bus" run gdbus call --timeout 10 --session --dest org.gnome.Shell \
      --object-path /org/gnome/Shell --method org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive
    # The shell starts in the overview, over the desktop: it opens the overview in its
    # start-up animation and says so in its log once that is over. Closed any earlier, the
    # overview is opened after.
    wait_for 30 "shell started" grep -q "GNOME Shell started at" "$B/session.log"
    wait_for 30 "closed overview" desk_within 25 hide-overview
  fi
  wait_for 30 desktop desktop_shown
  if [ "$desk" = gnome ] && [ $grant = 0 ]; then
    wait_for 30 portal gnome_portal_up
  else
    wait_for 30 "portal screenshot" portal_shot_ok
  fi
  echo "session.sh: $desk ready on :$n in $(($(date +%s) - started)) s ($steps; load $(cut -d' ' -f1 /proc/loadavg))" >&2
}

# GNOME's wallpaper: the same picture KDE's desktop window paints (see src/deskwin.c).
wallpaper() {
  python3 - "$1" $width $height <<'EOF'
import struct, sys, zlib
path, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rows = []
for y in range(h):
    row = bytearray(b"\x33\x66\xcc" * w)
    if 337 <= y < 337 + 64:
        for x in range(64):
            row[(400 + x) * 3:(401 + x) * 3] = bytes((x * 4, (y - 337) * 4, 0x80))
    rows.append(b"\0" + bytes(row))
chunk = lambda k, d: struct.pack(">I", len(d)) + k + d + struct.pack(">I", zlib.crc32(k + d))
open(path, "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                       + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))
EOF
}

choose_desktop() {
  desk=${1:-}
  [ "$desk" = gnome ] || [ "$desk" = kde ] || fail "gnome or kde, not '$desk'"
}

cmd=${1:-}
shift || true
case $cmd in
  test)
    choose_desktop "${1:-}"
    shift
    options=()
    while [ "${1:-}" = --grant ] || [ "${1:-}" = --no-pictures ]; do options+=("$1"); shift; done
    [ $# -gt 0 ] || fail "test: no command"
    B=$(mktemp -d /var/tmp/pigmora-desktop.XXXXXX)
    # The status is CMD's: nothing here may change it on the way out.
    trap 'stop || true; rm -rf "$B" 2>/dev/null || { sleep 1; rm -rf "$B"; } || true' EXIT
    trap 'exit 1' INT TERM HUP
    (start ${options[@]+"${options[@]}"} --watch $$) || exit 1
    status=0
    run "$@" || status=$?
    [ $status = 0 ] || { echo "--- session log" >&2; tail -n 40 "$B/session.log" >&2; }
    exit $status
    ;;
  start)
    choose_desktop "${1:-}"
    mkdir -p "${2:?BASE}"
    B=$(cd "$2" && pwd)
    shift 2
    start "$@"
    ;;
  run) B=$(cd "${1:?BASE}" && pwd); shift; run "$@" ;;
  input) B=$(cd "${1:?BASE}" && pwd); shift; desk input "$@" ;;
  shot)
    B=$(cd "${1:?BASE}" && pwd)
    out=$(realpath -m "${2:?OUT.png}")
    desk shot "$B/run/shot.png" && mv "$B/run/shot.png" "$out"
    ;;
  stop) B=$(cd "${1:?BASE}" && pwd); stop ;;
  _runner) desk=$1 B=$2; shift 2; runner "$desk" "$@" ;;
  *) sed -n 6,22p "$0" >&2; exit 2 ;;
esac
