#!/usr/bin/env bash
# Builds pigmora (installing what is missing) and starts it in the current directory,
# where it keeps its settings file pigmora.ini.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIGMORA_TESTS=OFF >/dev/null
cmake --build "$root/build" --target pigmora
exec "$root/build/app/pigmora" "$@"
