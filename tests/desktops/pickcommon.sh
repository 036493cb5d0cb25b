# What the desktop pick tests share (sourced, inside a session of session.sh, on the
# platform QT_QPA_PLATFORM names): the gradient's pixels, a scratch directory, a way to
# fail that says where, screenshots and input through the compositor, and the loupe seen
# beside the pointer.
platform=${QT_QPA_PLATFORM:?QT_QPA_PLATFORM names the platform under test}
# A pixel of the gradient, (400+x, 337+y) = (4x, 4y, 0x80), and one beside it where the
# pointer waits for the overlay.
target_x=437 target_y=371 target=948880
near_x=434 near_y=368 near=887C80
work=$(mktemp -d "$HOME/pick.XXXXXX")
apps=()
cleanup() {
  local pid
  for pid in ${apps[@]+"${apps[@]}"}; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL ($platform, $XDG_CURRENT_DESKTOP): $*" >&2
  [ -z "${PIGMORA_DESKTOP_SHOTS:-}" ] || cp "$work/shot.png" "$PIGMORA_DESKTOP_SHOTS/failed-$$.png" 2>/dev/null || true
  exit 1
}

# Every call that waits for the session gives up in time, so that a test that fails says
# where.
shoot() { timeout 20 desk.py shot "$work/shot.png"; }
input() { timeout 30 desk.py input "$@"; }
step() { echo "$(date +%T.%N | cut -c1-12) $*"; }
pixel() { desk.py pixel "$work/shot.png" "$1" "$2"; }

# until SECONDS CMD...: retries CMD until it succeeds.
until_true() {
  local deadline=$(($(date +%s) + $1))
  shift
  until "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# The loupe follows the pointer: 16 pixels right of and below it, the pixel under it in
# its middle cell.
loupe_shows() {
  shoot && [ "$(desk.py loupe "$work/shot.png")" = "$((near_x + 16)) $((near_y + 16))" ] &&
    [ "$(pixel $((near_x + 16 + 60)) $((near_y + 16 + 60)))" = $near ]
}
# The pointer moves beside the target, as a user's does towards it. On Qt's Wayland
# platform the overlay knows no pointer place, and shows no loupe, until the compositor
# tells it of a motion over it, and a motion before the overlay is up reaches the old
# windows: so the pointer moves (off by one and back) until the loupe shows beside it.
moved_loupe_shows() {
  input move $((near_x + 1)) $near_y && input move $near_x $near_y && loupe_shows
}
