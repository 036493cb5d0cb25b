#!/usr/bin/env bash
# pigmora --pick in a Wayland session with no desktop portal: the screens cannot be
# read; the message goes to standard error, nothing to standard output, exit status 2,
# on Xwayland and on Qt's Wayland platform alike.
#   pick-noportal.sh PIGMORA
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"
for platform in "" wayland; do
  rc=0
  if [ -n "$platform" ]; then
    QT_QPA_PLATFORM=$platform timeout 60 "$bin" --pick >out 2>err || rc=$?
  else
    (unset QT_QPA_PLATFORM; timeout 60 "$bin" --pick >out 2>err) || rc=$?
  fi
  [ "$rc" = 2 ] || fail "exit status $rc on '${platform:-default}': $(cat err)"
  [ ! -s out ] || fail "printed '$(cat out)'"
  grep -q '^pigmora: 画面を読み取れません$' err || fail "no message on '${platform:-default}': $(cat err)"
done
echo "PASS: with no portal, --pick says the screen cannot be read and exits 2"
