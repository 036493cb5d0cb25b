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
[ -e "$tmp/root/usr/share/applications/$id.desktop" ] || fail "the package lacks the desktop entry"
# Lintian errors fail the check; its warnings are printed.
rc=0
report=$(lintian --fail-on error "$deb" 2>&1) || rc=$?
grep -v "running with root privileges" <<<"$report" || true
[ "$rc" = 0 ] || fail "lintian reports errors"
echo "PASS: install and package validated ($deb)"
