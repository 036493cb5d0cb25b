#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing pigmora need, when
# any is missing. Uses sudo when not run as root.
set -euo pipefail

# qt6-tools-dev and qt6-l10n-tools build the interface's translations (qt_add_translations,
# lupdate, lrelease); qt6-translations-l10n gives Qt's own dialogs their Japanese.
# qt6-base-private-dev: the platform window behind a QWindow, to let a window's last frame
# finish on Qt's Wayland platform before the window goes; libglib2.0-dev: the GLib main
# context Qt's event dispatcher runs on, waited on meanwhile.
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-private-dev libgl-dev libqt6svg6
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  fonts-noto-cjk
  libxcb1-dev libxcb-shm0-dev libxcb-randr0-dev libxcb-damage0-dev libxcb-sync-dev
  libdeflate-dev libfontconfig-dev libglib2.0-dev
  xvfb xauth xdotool x11-utils imagemagick
)
if [ "${1:-}" = "--test" ]; then
  # The font dialog tests choose DejaVu faces: Sans and Mono from -core, Serif and the
  # italic and bold italic styles from -extra.
  packages+=(clang clang-format fonts-dejavu-core fonts-dejavu-extra libclang-rt-14-dev
             desktop-file-utils appstream lintian dpkg-dev file)
  # A screen reader's view of the window: the accessibility bus and a listener on it.
  packages+=(at-spi2-core python3-pyatspi)
  # The compact bar is looked at under two window managers; xfwm4 needs a session bus.
  packages+=(openbox xfwm4 dbus-daemon)
  # The dropper under xfwm4 with its compositor on (its settings through xfconf on that
  # bus); its IPC namespace test uses unshare and nsenter.
  packages+=(xfconf util-linux)
  # The Wayland session's test pointer is a small Wayland client of its own.
  packages+=(libwayland-dev libwayland-bin)
  # The dropper's tests in a headless Wayland session: sway with Xwayland, the desktop
  # portal with its wlr backend (which shoots through grim and needs pipewire running)
  # and its gtk backend, a session bus of its own, and Qt's Wayland platform plugin.
fi
# The dropper on real desktops with their own portals (tests/desktops): gnome-shell
# headless with xdg-desktop-portal-gnome (gnome-screenshot for shots that bypass the
# portal), and kwin_wayland with xdg-desktop-portal-kde, whose screenshot dialog is QML
# and crashes the portal on every Screenshot without plasma-workspace and these modules.
# The session's helpers (tests/desktops/src) are built with gcc against xcb and Wayland.
if [ "${1:-}" = "--test" ] || [ "${1:-}" = "--bench" ]; then
  packages+=(gnome-shell xdg-desktop-portal-gnome gnome-screenshot gsettings-desktop-schemas
             dconf-service libglib2.0-bin gir1.2-glib-2.0 gir1.2-gdkpixbuf-2.0
             kwin-wayland xdg-desktop-portal-kde plasma-workspace qml-module-org-kde-kirigami2
             qml-module-qtquick-controls2 qml-module-qtquick-layouts
             gcc libc6-dev libxcb1-dev libwayland-dev plasma-wayland-protocols)
fi
# The same session serves the dropper's Wayland tests and its Wayland benchmark.
if [ "${1:-}" = "--test" ] || [ "${1:-}" = "--bench" ]; then
  packages+=(sway xwayland pipewire xdg-desktop-portal xdg-desktop-portal-wlr
             xdg-desktop-portal-gtk grim dbus dbus-bin dbus-daemon qt6-wayland util-linux procps
             python3-dbus python3-gi imagemagick)
  # --pick --copy: the clipboard read back on X11 and in the Wayland session, where
  # wl-copy holds it.
  packages+=(xclip wl-clipboard)
fi
# The benchmark programs watch windows through the X server's DAMAGE extension;
# bench/run.sh counts instructions with callgrind.
packages+=(libxcb-damage0-dev)
if [ "${1:-}" = "--bench" ]; then
  packages+=(valgrind)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q </dev/null
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}" </dev/null
