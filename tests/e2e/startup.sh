#!/usr/bin/env bash
# Starts the real binary under the X server in $DISPLAY and checks what its start
# loaded: a window icon set from PNG files without any image-format, icon-engine or SVG
# library, sharp at a scale factor of 2 as well, and, on a GNOME desktop, no GTK.
set -euo pipefail
bin=$(realpath "$1")
work=$(mktemp -d)
app=
cleanup() { [ -n "$app" ] && kill "$app" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts the binary with the given environment, waits for its window and leaves the
# process id in $app and the window id in $id.
start() {
  env "$@" "$bin" & app=$!
  id=$(timeout 20 xdotool search --sync --onlyvisible --name '^PIGMORA$' | head -n1) ||
    fail "no PIGMORA window appeared"
  # The first frame has been drawn once the window is viewable and a moment has passed.
  sleep 0.5
}
stop() { kill "$app"; wait "$app" 2>/dev/null || true; app=; }

# The sides of the square icons the window offers the window manager, smallest first.
icon_sides() {
  xprop -id "$id" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x \1).*/\1/p' | sort -n | tr '\n' ' '
}

cd "$work"
start XDG_CURRENT_DESKTOP=
sides=$(icon_sides)
[ "$sides" = "16 32 64 128 " ] || fail "window icon sides are '$sides'"
loaded=$(grep -E 'plugins/(imageformats|iconengines)/|libQt6Svg' "/proc/$app/maps" || true)
[ -z "$loaded" ] || fail "the start loaded: $(awk '{print $6}' <<<"$loaded" | sort -u)"
stop

# At twice the scale every icon is asked for at twice its side; the largest must still be
# a drawn one, not a smaller one blown up.
start QT_SCALE_FACTOR=2
sides=$(icon_sides)
[ "$sides" = "32 64 128 128 " ] || fail "at scale 2 the window icon sides are '$sides'"
stop

start XDG_CURRENT_DESKTOP=GNOME
! grep -q -E 'libgtk-3|plugins/platformthemes/' "/proc/$app/maps" ||
  fail "on a GNOME desktop the start loaded the GTK platform theme"
stop
echo "PASS: PNG window icon 16 to 128, also at scale 2; no image plugins; no GTK theme under GNOME"
