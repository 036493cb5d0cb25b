#!/usr/bin/env bash
# Builds the dropper benchmark in Release and runs it on a 1920x1080 and a 3840x2160
# Xvfb screen, each started for the run and stopped after it.
#   bench/dropper/run.sh [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIGMORA_TESTS=OFF -DPIGMORA_BENCH=ON >/dev/null
cmake --build "$build" --target bench_dropper >/dev/null
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
for geometry in 1920x1080 3840x2160; do
  "$root/tests/with-xvfb.sh" "$geometry" "$build/bench/dropper/bench_dropper" "${1:-15}"
done
