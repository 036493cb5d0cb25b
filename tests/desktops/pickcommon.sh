# What the desktop pick tests share (sourced, inside a session of session.sh, on the
# platform QT_QPA_PLATFORM names): the gradient's pixels, a scratch directory, a way to
# fail that says where, screenshots and input through the compositor, the loupe seen
# beside the pointer, the main window found on the screen, and the project's desktop file
# installed for the binary under test. The test sets bin to the binary, and may set
# label to what its failures name (the desktop by default).
platform=${QT_QPA_PLATFORM:?QT_QPA_PLATFORM names the platform under test}
# A pixel of the gradient, (400+x, 337+y) = (4x, 4y, 0x80), and one beside it where the
# pointer waits for the overlay.
target_x=437 target_y=371 target=948880
near_x=434 near_y=368 near=887C80
work=$(mktemp -d "$HOME/pick.XXXXXX")
# The programs under test, the helpers that run throughout, the files installed.
apps=() helpers=() entries=()
cleanup() {
  local pid
  for pid in ${apps[@]+"${apps[@]}"} ${helpers[@]+"${helpers[@]}"}; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
  rm -f ${entries[@]+"${entries[@]}"}
}
trap cleanup EXIT
fail() {
  echo "FAIL ($platform, ${label:-$XDG_CURRENT_DESKTOP}): $*" >&2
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

# The parts of the main window's client area that the tests click or read (twips / 15):
# the middle of スポイト (1080, 5260, 1215 x 240), of 閉じる (1560, 6840, 853 x 255), and a
# part of the preview (the box below スポイト) that no text covers. The window is found in
# a screenshot, where no X server knows its place, by a strip across its top: the caption
# 背景色 on its frame, which no pick, focus or pointer changes.
dropper_x=112 dropper_y=358 close_x=132 close_y=464 preview_x=140 preview_y=420
strip_y=2 strip_height=16 client_width=160

# The client area's top-left on screen, from a fresh screenshot: where the strip lies.
client=
find_client() {
  local at
  shoot && at=$(desk.py find "$work/shot.png" "$work/strip.png" 2>/dev/null) || return 1
  client="${at% *} $((${at#* } - strip_y))"
}

# start_on_x11: pigmora on Xwayland, in the current directory, where xwininfo tells its
# client area's place; takes the strip from a screenshot once the window is drawn.
start_on_x11() {
  local id x y
  QT_QPA_PLATFORM=xcb "$bin" &
  app=$!
  apps+=("$app")
  id=$(timeout 30 xdotool search --sync --onlyvisible --name '^PIGMORA$' | head -n1) ||
    fail "no PIGMORA window appeared on Xwayland"
  x=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left Y: *//p')
  client="$x $y"
  # Drawn once two screenshots a moment apart show the same strip there, and not the
  # desktop's blue.
  strip_drawn() {
    shoot && desk.py crop "$work/shot.png" "$x" $((y + strip_y)) $client_width $strip_height "$work/strip.png" &&
      [ "$(desk.py pixel "$work/strip.png" 0 0)" != 3366CC ] && sleep 0.3 && shoot &&
      desk.py crop "$work/shot.png" "$x" $((y + strip_y)) $client_width $strip_height "$work/again.png" &&
      cmp -s "$work/strip.png" "$work/again.png"
  }
  until_true 20 strip_drawn || fail "the window on Xwayland was not drawn"
  step "the main window on Xwayland at $client"
}

# start_main_window: pigmora on the platform under test, in $work/app, with client set
# to its client area's place. On Qt's Wayland platform the strip is taken first as
# Xwayland shows it, from a run that saves nothing.
start_main_window() {
  mkdir -p "$work/app"
  if [ "$platform" = xcb ]; then
    cd "$work/app"
    start_on_x11
    return
  fi
  mkdir -p "$work/x11"
  cd "$work/x11"
  start_on_x11
  kill "$app"
  wait "$app" 2>/dev/null || true
  apps=()
  # The compositor may show the window a moment after its program ended: the window under
  # test is looked for only once that one is gone.
  until_true 20 sh -c 'timeout 20 desk.py shot "$0/shot.png" && ! desk.py find "$0/shot.png" "$0/strip.png" 2>/dev/null' \
    "$work" >/dev/null || fail "the window on Xwayland stayed after its program ended"
  cd "$work/app"
  "$bin" &
  app=$!
  apps+=("$app")
  until_true 30 find_client || fail "the main window did not show"
  step "the main window on Wayland at $client"
}

# install_entry DESKTOP-FILE: the project's desktop file for the session's user, with
# Exec= naming the binary under test, as a package installs it, so that KDE Plasma lets
# the binary use KWin's own screenshots. KWin reads new desktop files a while after they
# appear, and until then refuses: the file counts as installed once KWin lets a probe,
# named by a desktop file written after it, take a shot.
install_entry() {
  local apps=$HOME/.local/share/applications
  local own=$apps/org.pigmora.Pigmora.desktop probe=$apps/pigmora-entry-probe.desktop
  mkdir -p "$apps"
  entries+=("$own" "$probe")
  sed "s|^Exec=.*|Exec=$(realpath "$bin")|" "$1" >"$own"
  grep -qx "X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2" "$own" ||
    fail "the project's desktop file does not ask for KWin's screenshot interface"
  cp "$(readlink -f /usr/bin/python3)" "$work/probe-python"
  printf '[Desktop Entry]\nType=Application\nName=Probe\nNoDisplay=true\nExec=%s\nX-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2\n' \
    "$work/probe-python" >"$probe"
  until_true 30 "$work/probe-python" "$(command -v desk.py)" kwin-allows ||
    fail "KWin did not take up the desktop files"
  step "KWin knows the project's desktop file"
}
