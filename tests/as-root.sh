#!/usr/bin/env bash
# Runs a test that needs root (mounts, namespaces, files given to another user, a Wayland
# session run as a user of its own) as root: directly when the test command runs as root,
# as CI does, and through sudo otherwise, so that a developer with sudo rights runs every
# test from a checkout of their own while the build stays theirs.
#   as-root.sh COMMAND [ARGS...]
set -euo pipefail
[ "$(id -u)" = 0 ] && exec "$@"
command -v sudo >/dev/null || { echo "as-root.sh: this test needs root, and sudo is missing" >&2; exit 1; }

# sudo drops the caller's environment; what the test is configured with travels along,
# and nothing else of it. The user's runtime directory is not root's: Qt makes root one.
assignments=()
while IFS= read -r name; do
  assignments+=("$name=${!name}")
done < <(compgen -e | grep -E '^(QT_[A-Z0-9_]*|QTEST_[A-Z0-9_]*|PIGMORA_[A-Z0-9_]*|[AUL]SAN_OPTIONS|LANG|LANGUAGE|LC_[A-Z]*)$')
exec sudo -n -- env -u XDG_RUNTIME_DIR "${assignments[@]}" "$@"
