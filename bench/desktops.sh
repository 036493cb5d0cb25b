#!/usr/bin/env bash
# The dropper on real desktops with their own portals: headless GNOME (gnome-shell 43,
# its permission store granting the shot) and KDE Plasma (kwin_wayland 5.27), 1280x1024,
# the sessions of tests/desktops/session.sh (root: the session runs as a user of its own).
# For each desktop: its portal's Screenshot round trip taken alone, from outside the tool
# (desk.py portal-shot, the call to its Response); then the Wayland dropper benchmark
# (bench/dropper/waylandbench.cpp) in the same session through Xwayland and on Qt's
# Wayland platform: the click on the dropper button to the frozen image on screen,
# against the same round trip measured inside it, alternating.
#   bench/desktops.sh [runs]       (default 9; medians)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-9}
[ "$(id -u)" = 0 ] || { echo "bench/desktops.sh: run me as root (the sessions need it)" >&2; exit 1; }
"$root/scripts/deps.sh" --bench
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIGMORA_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_dropper_wayland >/dev/null
session=$root/tests/desktops/session.sh
work=$(mktemp -d /var/tmp/pigmora-bench-desktops.XXXXXX)
base=
cleanup() {
  [ -z "$base" ] || "$session" stop "$base" || true
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
rows=$work/rows

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for desk in gnome kde; do
  name=$([ $desk = gnome ] && echo "GNOME 43" || echo "KDE Plasma 5.27")
  options=()
  [ $desk = gnome ] && options=(--grant)
  base=$work/$desk
  mkdir "$base"
  "$session" start $desk "$base" ${options[@]+"${options[@]}"} --watch $$
  # The portal alone. KDE names its files by the second: each shot waits for a new one,
  # so that none overwrites the one before.
  for _ in $(seq "$runs"); do
    read -r code uri seconds < <("$session" run "$base" desk.py portal-shot)
    [ "$code" = 0 ] || { echo "bench: the $name portal answered $code" >&2; exit 1; }
    rm -f "${uri#file://}"
    echo "$seconds"
    [ $desk = gnome ] || sleep 1
  done | awk '{ printf "%.2f\n", $1 * 1000 }' | median >"$work/alone"
  printf '%s portal Screenshot round trip, taken alone (ms)\t%s\t-\t-\t-\t-\n' "$name" "$(cat "$work/alone")" >>"$rows"
  for platform in xcb wayland; do
    QT_QPA_PLATFORM=$platform "$session" run "$base" "$build/bench/dropper/bench_dropper_wayland" "$runs" --rows |
      sed "s/^dropper on Wayland/dropper on $name/; s/^  context: /  context: $name, /" >>"$rows"
  done
  "$session" stop "$base"
  base=
done

{
  printf 'figure\ttool\tfloor\tratio\tbudget\tmet\n'
  cat "$rows"
} | awk -F'\t' '
  { for (i = 1; i <= NF; i++) { cell[NR, i] = $i; if (length($i) > w[i]) w[i] = length($i) } }
  END {
    for (r = 1; r <= NR; r++) {
      line = sprintf("%-" w[1] "s", cell[r, 1])
      for (i = 2; i <= 6; i++) line = line sprintf("  %" w[i] "s", cell[r, i])
      print line
      if (r == 1) { rule = ""; for (i = 1; i <= length(line); i++) rule = rule "-"; print rule }
    }
  }'
echo
echo "Runs: $runs of each; medians. One 1280x1024 output, software rendering."
echo "Machine: $(lscpu | sed -n 's/^Model name: *//p' | head -n1), $(nproc) CPUs, Linux $(uname -r)."
