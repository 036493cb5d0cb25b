#!/usr/bin/env bash
# check-install.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1
id=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/pigmora \
         "share/applications/$id.desktop" \
         "share/metainfo/$id.metainfo.xml" \
         "share/icons/hicolor/scalable/apps/$id.svg" \
         share/man/man1/pigmora.1.gz; do
  [ -e "$prefix/$f" ] || fail "install lacks $f"
done
[ -x "$prefix/bin/pigmora" ] || fail "bin/pigmora is not executable"
# The windows are a part of the program of their own, loaded from the program's place.
windows=$(find "$prefix" -name pigmora_windows.so -path '*/lib*/pigmora/*')
[ -n "$windows" ] || fail "install lacks the windows' part, lib/.../pigmora/pigmora_windows.so"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/pigmora" --version)" = "pigmora $(sed -n 's/^project(pigmora VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")" ] ||
  fail "the installed program gives another version"
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/pigmora" --contrast 777777 white >/dev/null || rc=$?
[ "$rc" = 1 ] || fail "the installed --contrast exited $rc"
# Started where no window system can be reached, the windows' part is loaded (and Qt
# then says it found no display), not missed.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 20 "$prefix/bin/pigmora" --pick 2>&1 || true)
grep -q pigmora_windows <<<"$out" && fail "the installed program does not find its windows: $out"
grep -qi "display" <<<"$out" || fail "the installed --pick did not reach Qt: $out"
# The bash completion, where bash-completion looks for it, completing the formats.
completion="$prefix/share/bash-completion/completions/pigmora"
[ -f "$completion" ] || fail "install lacks the bash completion"
formats=$(bash -c 'source "$1"; COMP_WORDS=(pigmora --pick --format ""); COMP_CWORD=3; _pigmora;
                   echo "${COMPREPLY[*]}"' _ "$completion")
[ "$formats" = "hex rgb hsl oklch" ] || fail "the completion offers '$formats' after --format"
options=$(bash -c 'source "$1"; COMP_WORDS=(pigmora --contrast 777 fff --); COMP_CWORD=4; _pigmora;
                   echo "${COMPREPLY[*]}"' _ "$completion")
[ "$options" = "--size --bold --json --fix --vision --help" ] || fail "the completion offers '$options' after --contrast"
visions=$(bash -c 'source "$1"; COMP_WORDS=(pigmora --contrast 777 fff --vision ""); COMP_CWORD=5; _pigmora;
                   echo "${COMPREPLY[*]}"' _ "$completion")
[ "$visions" = "protanopia deuteranopia tritanopia achromatopsia protanomaly: deuteranomaly: tritanomaly: all" ] ||
  fail "the completion offers '$visions' after --vision"
# A severity after an anomalous trichromacy, as bash parts the words at ":".
severities=$(bash -c 'source "$1"; COMP_WORDS=(pigmora --contrast 777 fff --vision deuteranomaly : 0.); COMP_CWORD=7;
                      _pigmora; echo "${COMPREPLY[*]}"' _ "$completion")
[ "$severities" = "0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9" ] ||
  fail "the completion offers '$severities' after deuteranomaly:"
severities=$(bash -c 'source "$1"; COMP_WORDS=(pigmora --contrast 777 fff --vision tritanomaly :); COMP_CWORD=6;
                      _pigmora; echo "${COMPREPLY[*]}"' _ "$completion")
[ "$severities" = "0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1" ] ||
  fail "the completion offers '$severities' just after tritanomaly:"
# The desktop entry's action for a shortcut.
grep -qx 'Actions=pick;pair;' "$prefix/share/applications/$id.desktop" || fail "desktop entry has no pick action"
grep -qx 'Exec=pigmora --pick --copy' "$prefix/share/applications/$id.desktop" ||
  fail "the pick action does not run pigmora --pick --copy"
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$id.metainfo.xml"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "desktop entry names another icon"
# Both interface languages, in the desktop entry and in the metainfo.
for key in Name Comment; do
  grep -q "^$key=" "$prefix/share/applications/$id.desktop" || fail "desktop entry lacks $key"
  grep -q "^$key\[ja\]=" "$prefix/share/applications/$id.desktop" || fail "desktop entry lacks $key[ja]"
done
for element in name summary p; do
  grep -q "<$element xml:lang=\"ja\">" "$prefix/share/metainfo/$id.metainfo.xml" ||
    fail "metainfo has no Japanese $element"
done

# The package: built from the same build directory into the temporary directory.
(cd "$tmp" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/deb" >/dev/null)
deb=$(ls "$tmp"/deb/pigmora_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6dbus6 qt6-qpa-plugins fonts-noto-cjk; do
  grep -q "$needed" <<<"$depends" || fail "the package does not depend on $needed: $depends"
done
# The dropper's screens in a Wayland session, and Qt's own Japanese.
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -q xdg-desktop-portal <<<"$recommends" || fail "the package does not recommend xdg-desktop-portal"
grep -q qt6-translations-l10n <<<"$recommends" || fail "the package does not recommend Qt's own translations"
dpkg-deb -x "$deb" "$tmp/root"
[ -x "$tmp/root/usr/bin/pigmora" ] || fail "the package lacks /usr/bin/pigmora"
find "$tmp/root/usr/lib" -name pigmora_windows.so | grep -q . || fail "the package lacks the windows' part"
[ -e "$tmp/root/usr/share/applications/$id.desktop" ] || fail "the package lacks the desktop entry"
cmp -s "$tmp/root/usr/share/bash-completion/completions/pigmora" "$completion" ||
  fail "the package lacks the bash completion that is installed"
# Lintian errors fail the check; its warnings are printed.
rc=0
report=$(lintian --fail-on error "$deb" 2>&1) || rc=$?
grep -v "running with root privileges" <<<"$report" || true
[ "$rc" = 0 ] || fail "lintian reports errors"
echo "PASS: install and package validated ($deb)"
