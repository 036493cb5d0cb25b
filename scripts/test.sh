#!/usr/bin/env bash
# Builds pigmora with AddressSanitizer and UndefinedBehaviorSanitizer (installing what is
# missing) and runs every test: widget tests on Qt's offscreen platform, screen tests
# under a private Xvfb that each test starts and stops. Needs no display of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" --test
build="$root/build-test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPIGMORA_SANITIZE=ON >/dev/null
cmake --build "$build"

# Qt and fontconfig keep caches alive until exit; leak reports from them are noise.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
unset DISPLAY WAYLAND_DISPLAY
ctest --test-dir "$build" --output-on-failure --timeout 600 -j "$(nproc)" </dev/null

# The settings reader is fuzzed for a bounded time in a clang build of its own; a crash
# or a sanitizer report fails the run. New inputs go to a scratch corpus, not the repo's.
fuzz="$root/build-fuzz"
cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
      -DPIGMORA_FUZZ=ON >/dev/null
cmake --build "$fuzz" --target fuzz_settingsreader
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
if ! "$fuzz/tests/settings/fuzz_settingsreader" -max_total_time=30 -max_len=20000 \
       -artifact_prefix="$fuzz/" "$corpus" "$root/tests/settings/fuzz-corpus" 2>"$fuzz/fuzz.log"; then
  tail -n 40 "$fuzz/fuzz.log" >&2
  exit 1
fi
echo "Fuzzed the settings reader: $(grep -o 'Done [0-9]* runs' "$fuzz/fuzz.log")"
