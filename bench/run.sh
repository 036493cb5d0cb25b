#!/usr/bin/env bash
# Builds pigmora and its benchmark programs in Release (installing what is missing), runs
# every measurement under a private Xvfb and prints one table: each figure of the tool
# beside its floor measured in the same run, the ratio, the budget and whether it is met.
#
#   bench/run.sh            (PIGMORA_BENCH_RUNS=N for N runs of each program; default 9)
#   PIGMORA_BENCH_ONLY=startup bench/run.sh     the start-up and memory rows alone
#
# Start-up and memory: runs of the tool and of the floor program alternate, so that any
# drift of the machine falls on both; each figure is the median of its runs. Every run
# is watched from the X server by bench_startwatch. Cascades: bench_cascade, offscreen,
# CPU time per change, plus an instruction count under callgrind; and a key typed in the
# longest line the input box holds. Dropper: bench_dropper on a 1920x1080 and a
# 3840x2160 screen. Command line: whole processes of pigmora --contrast against a bare
# QCoreApplication program, timed by bench_processclock with no display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${PIGMORA_BENCH_RUNS:-9}
only=${PIGMORA_BENCH_ONLY:-}

if [ "${1:-}" != "--measure" ]; then
  "$root/scripts/deps.sh" --bench
  build="$root/build-bench"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIGMORA_TESTS=OFF \
        -DPIGMORA_BENCH=ON >/dev/null
  cmake --build "$build" -j2 --target pigmora bench_floor bench_startwatch bench_cascade \
        bench_dropper bench_regionpair bench_corefloor bench_processclock >/dev/null
  exec "$root/tests/with-xvfb.sh" 1920x1080 "$0" --measure "$build" </dev/null
fi

# From here on: under the private X server, DISPLAY set.
build=$2
tool=$build/app/pigmora
floor=$build/bench/bench_floor
watch=$build/bench/bench_startwatch
cascade=$build/bench/bench_cascade
dropper=$build/bench/dropper/bench_dropper
regionpair=$build/bench/dropper/bench_regionpair
corefloor=$build/bench/bench_corefloor
clock=$build/bench/bench_processclock

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime" "$work/cwd"
rows=$work/rows
: >"$rows"
notes=$work/notes
: >"$notes"

# The same surroundings for every program: no desktop, no platform theme named, no
# scaling; a session bus address that refuses at once, so nothing starts a bus daemon
# that would outlive the benchmark; the tool's settings file in a scratch directory.
export XDG_RUNTIME_DIR=$work/runtime
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION QT_QPA_PLATFORMTHEME QT_SCALE_FACTOR \
      QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_STYLE_OVERRIDE
# No locale, whatever the caller's: the tool starts in its Japanese design. The English
# interface is measured on its own below.
unset LANGUAGE LC_ALL LC_MESSAGES LANG
cd "$work/cwd"

median() { sort -g | awk '{v[NR] = $1} END {if (NR == 0) exit 1; print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# calc EXPRESSION: floating-point arithmetic and comparisons (1 or 0).
calc() { awk "BEGIN {print $1}"; }
fmt() { awk -v v="$1" -v f="$2" 'BEGIN {printf f, v}'; }
yesno() { [ "$1" = 1 ] && echo yes || echo no; }
# row FIGURE TOOL FLOOR RATIO BUDGET MET
row() { printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$@" >>"$rows"; }

# One watched start of a program; its figures go to $work/runs/LABEL.KEY, one per run.
watch_once() {
  local label=$1
  shift
  local out
  out=$("$watch" --settle 1000 --idle 2000 -- "$@" 2>>"$work/stderr") || {
    echo "bench: $label failed to start:" >&2
    tail -n 20 "$work/stderr" >&2
    exit 1
  }
  mkdir -p "$work/runs"
  while read -r key value; do
    echo "$value" >>"$work/runs/$label.$key"
  done <<<"$out"
}
figure() { median <"$work/runs/$1.$2"; }

# Start-up, memory and idleness of the main window, with and without a GNOME desktop
# (where Qt would load its GTK 3 platform theme).
measure_startup() {
  local desktop
  for desktop in plain GNOME; do
    (
      [ "$desktop" = GNOME ] && export XDG_CURRENT_DESKTOP=GNOME
      # One run each first, to warm the caches; not counted.
      "$watch" --settle 600 --idle 1 -- "$tool" >/dev/null 2>&1 || true
      "$watch" --settle 600 --idle 1 -- "$floor" >/dev/null 2>&1 || true
      "$watch" --settle 600 --idle 1 -- "$floor" --japanese >/dev/null 2>&1 || true
      for _ in $(seq "$runs"); do
        watch_once "tool-$desktop" "$tool"
        [ "$desktop" = plain ] && watch_once tool-english env LANG=en_US.UTF-8 "$tool"
        watch_once "floor-$desktop" "$floor"
        watch_once "floorjp-$desktop" "$floor" --japanese
      done
    )
  done

  local suffix t f r missed=
  for desktop in plain GNOME; do
    suffix=""
    [ "$desktop" = GNOME ] && suffix=", XDG_CURRENT_DESKTOP=GNOME"
    t=$(figure "tool-$desktop" frame_ms)
    f=$(figure "floor-$desktop" frame_ms)
    r=$(calc "$t / $f")
    row "start-up, exec to first frame (ms)$suffix" "$(fmt "$t" %.1f)" "$(fmt "$f" %.1f)" \
        "$(fmt "$r" %.2f)" "<= 1.10 x floor" "$(yesno "$(calc "$r <= 1.10")")"
    [ "$(calc "$r <= 1.10")" = 1 ] || missed=yes
    t=$(figure "tool-$desktop" map_ms)
    f=$(figure "floor-$desktop" map_ms)
    row "  context: exec to the window mapped (ms)$suffix" "$(fmt "$t" %.1f)" "$(fmt "$f" %.1f)" \
        "$(fmt "$(calc "$t / $f")" %.2f)" "-" "-"
  done
  # The instructions of the same start, counted by callgrind, which the load of a shared
  # machine does not move: from exec until the window has drawn its first frame and idles
  # (bench_startwatch stops the program a while after; an idle window executes next to
  # nothing). Both threads of the tool are counted.
  if command -v valgrind >/dev/null; then
    local name
    local -A counted=()
    for name in tool floor; do
      local program=$tool
      [ "$name" = floor ] && program=$floor
      "$watch" --settle 15000 --idle 1 --timeout 60000 -- valgrind --tool=callgrind \
        --callgrind-out-file="$work/callgrind.start-$name" "$program" >/dev/null 2>>"$work/stderr"
      counted[$name]=$(awk '$1 == "summary:" || $1 == "totals:" {print $2; exit}' \
                       "$work/callgrind.start-$name")
    done
    row "  context: instructions from exec to an idle window (millions)" \
        "$(fmt "$(calc "${counted[tool]} / 1e6")" %.1f)" \
        "$(fmt "$(calc "${counted[floor]} / 1e6")" %.1f)" \
        "$(fmt "$(calc "${counted[tool]} / ${counted[floor]}")" %.2f)" "-" "-"
  fi
  if [ -n "${missed:-}" ]; then
    {
      echo "Start-up over budget: the context rows read the tool against a floor showing Japanese"
      echo "text; the gap between the two floors is what drawing Japanese with the installed CJK"
      echo "face costs any Qt program."
    } >>"$notes"
  fi
  for desktop in plain GNOME; do
    suffix=""
    [ "$desktop" = GNOME ] && suffix=", GNOME"
    t=$(figure "tool-$desktop" rss_kb)
    f=$(figure "floor-$desktop" rss_kb)
    row "resident set 1 s after start (MiB)$suffix" "$(fmt "$(calc "$t / 1024")" %.1f)" \
        "$(fmt "$(calc "$f / 1024")" %.1f)" "$(fmt "$(calc "($t - $f) / 1024")" %+.1f)" \
        "<= floor + 8 MiB" "$(yesno "$(calc "$t - $f <= 8192")")"
  done
  t=$(figure tool-plain idle_cpu_us_per_s)
  f=$(figure floor-plain idle_cpu_us_per_s)
  row "idle CPU, main window, pointer still (ms/s)" "$(fmt "$(calc "$t / 1000")" %.3f)" \
      "$(fmt "$(calc "$f / 1000")" %.3f)" "-" "< 1 ms/s" "$(yesno "$(calc "$t < 1000")")"
  t=$(figure tool-plain idle_repaints_per_s)
  f=$(figure floor-plain idle_repaints_per_s)
  row "idle repaints, main window (per s)" "$(fmt "$t" %.1f)" "$(fmt "$f" %.1f)" "-" "0" \
      "$(yesno "$(calc "$t == 0")")"

  # Context, no budget: the same start against a floor that shows Japanese text, which
  # separates what drawing Japanese costs any program from what the tool adds.
  t=$(figure tool-plain frame_ms)
  f=$(figure floorjp-plain frame_ms)
  row "  context: start-up against a floor showing Japanese (ms)" "$(fmt "$t" %.1f)" \
      "$(fmt "$f" %.1f)" "$(fmt "$(calc "$t / $f")" %.2f)" "-" "-"
  t=$(figure tool-plain rss_kb)
  f=$(figure floorjp-plain rss_kb)
  row "  context: resident set against that floor (MiB)" "$(fmt "$(calc "$t / 1024")" %.1f)" \
      "$(fmt "$(calc "$f / 1024")" %.1f)" "$(fmt "$(calc "($t - $f) / 1024")" %+.1f)" "-" "-"
  # The English interface loads its translation, built into the program, before the
  # first window; the floor is the bare one.
  t=$(figure tool-english frame_ms)
  f=$(figure floor-plain frame_ms)
  row "  context: start-up in English, LANG=en_US.UTF-8 (ms)" "$(fmt "$t" %.1f)" \
      "$(fmt "$f" %.1f)" "$(fmt "$(calc "$t / $f")" %.2f)" "-" "-"
}

# One slider change and one typed code, offscreen: CPU time per change (median of
# rounds), and instructions per change counted by callgrind.
measure_cascade() {
  local out
  out=$(QT_QPA_PLATFORM=offscreen "$cascade" --changes 1000 --rounds 15 2>>"$work/stderr")
  local -A ns=()
  local key value
  while read -r key value; do ns[${key%_ns}]=$value; done <<<"$out"

  local -A instructions=()
  local name total
  for name in slider code floor_slider floor_code slider_vision; do
    if command -v valgrind >/dev/null; then
      QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.$name" \
        --collect-atstart=no --toggle-collect='*measuredChanges*' \
        "$cascade" --only "$name" --changes 500 >/dev/null 2>>"$work/stderr"
      total=$(awk '$1 == "summary:" || $1 == "totals:" {print $2; exit}' "$work/callgrind.$name")
      instructions[$name]=$(calc "$total / 500")
    else
      instructions[$name]=-
    fi
  done

  local case label t f
  for case in slider code; do
    label="one slider change, whole cascade with the contrast line"
    [ "$case" = code ] && label="one typed code, whole cascade with the contrast line"
    t=$(calc "${ns[$case]} / 1000")
    f=$(calc "${ns[floor_$case]} / 1000")
    row "$label (us CPU)" "$(fmt "$t" %.1f)" "$(fmt "$f" %.1f)" "$(fmt "$(calc "$t / $f")" %.2f)" \
        "<= 50 us" "$(yesno "$(calc "$t <= 50")")"
    if [ "${instructions[$case]}" != - ]; then
      row "  the same, instructions per change" "$(fmt "${instructions[$case]}" %.0f)" \
          "$(fmt "${instructions[floor_$case]}" %.0f)" \
          "$(fmt "$(calc "${instructions[$case]} / ${instructions[floor_$case]}")" %.2f)" "-" "-"
    fi
  done
  # A slider change while the preview is drawn as a protanope sees it.
  t=$(calc "${ns[slider_vision]} / 1000")
  f=$(calc "${ns[floor_slider]} / 1000")
  row "one slider change with the preview simulated, whole cascade (us CPU)" "$(fmt "$t" %.1f)" \
      "$(fmt "$f" %.1f)" "$(fmt "$(calc "$t / $f")" %.2f)" "<= 50 us" "$(yesno "$(calc "$t <= 50")")"
  if [ "${instructions[slider_vision]}" != - ]; then
    row "  the same, instructions per change" "$(fmt "${instructions[slider_vision]}" %.0f)" \
        "$(fmt "${instructions[floor_slider]}" %.0f)" \
        "$(fmt "$(calc "${instructions[slider_vision]} / ${instructions[floor_slider]}")" %.2f)" "-" "-"
  fi
  # What the menu works out for the seven simulated viewers when it opens.
  t=$(calc "${ns[vision_figures]} / 1000000")
  row "the seven viewers' figures, when the menu opens (ms CPU)" "$(fmt "$t" %.3f)" "-" "-" \
      "<= 5 ms" "$(yesno "$(calc "$t <= 5")")"
  row "  context: the two proposals for every vision, when the menu opens (ms CPU)" \
      "$(fmt "$(calc "${ns[vision_proposals]} / 1000000")" %.2f)" "-" "-" "-" "-"
  # A paste of a CSS colour or pair: reading it and entering each colour's code.
  t=$(calc "${ns[paste]} / 1000")
  row "one paste of a CSS colour or pair, whole cascade (us CPU)" "$(fmt "$t" %.1f)" "-" "-" \
      "<= 100 us" "$(yesno "$(calc "$t <= 100")")"
  # Context, no budget: the contrast line's own share of a change, and the proposals
  # worked out when its menu opens (not part of any cascade).
  row "  context: the contrast line alone, per change (us CPU)" \
      "$(fmt "$(calc "${ns[contrast_line]} / 1000")" %.1f)" "-" "-" "-" "-"
  row "  context: the four proposals, when the menu opens (ms CPU)" \
      "$(fmt "$(calc "${ns[proposals]} / 1000000")" %.2f)" "-" "-" "-" "-"
  # A key at the start of a full input box, mirrored into the preview: the box holding
  # one line with no space, read against the same length in words as its floor.
  t=$(calc "${ns[key_unbroken]} / 1000000")
  f=$(calc "${ns[key_words]} / 1000000")
  row "one key before 32,767 characters with no space (ms CPU; floor: in words)" \
      "$(fmt "$t" %.2f)" "$(fmt "$f" %.2f)" "$(fmt "$(calc "$t / $f")" %.2f)" "<= 20 ms" \
      "$(yesno "$(calc "$t <= 20")")"
}

# The screen dropper: from the click on its button to the overlay's first frame with the
# frozen image, at 1920x1080 and 3840x2160 (each under its own Xvfb of that size), against
# one full-screen MIT-SHM grab of the same screen measured in the same run; idle CPU and
# repaints on the overlay with the pointer still; the pick back to the main window. Each
# measurement adds its rows with `row`, beside the others.
# The dropper at two screen sizes, each on an Xvfb of its own: from the click on the
# dropper button to the frozen image on screen, against one full-screen MIT-SHM grab into
# a new segment taken in the same runs, and the pick back to the main window.
measure_dropper() {
  local geometry
  for geometry in 1920x1080 3840x2160; do
    "$root/tests/with-xvfb.sh" "$geometry" "$dropper" "$runs" --rows >>"$rows" 2>>"$work/stderr" || {
      echo "bench: the dropper benchmark failed at $geometry:" >&2
      tail -n 20 "$work/stderr" >&2
      exit 1
    }
  done
  # A dragged region to its pair: the pixels are already in memory, so no screen is needed.
  "$regionpair" "$runs" --rows >>"$rows" 2>>"$work/stderr" || {
    echo "bench: the region benchmark failed:" >&2
    tail -n 20 "$work/stderr" >&2
    exit 1
  }
}

# The dropper in a headless Wayland session (tests/wayland/session.sh, which needs root:
# the session runs as a user of its own), through Xwayland and on Qt's Wayland platform:
# from the click on the dropper button to the overlay's first frame with the portal's
# image, against the portal's own Screenshot round trip taken alone in the same runs.
measure_dropper_wayland() {
  if [ "$(id -u)" != 0 ]; then
    echo "The Wayland rows are missing: the session they run in needs root." >>"$notes"
    return 0
  fi
  cmake --build "$build" --target bench_dropper_wayland >/dev/null
  local platform
  for platform in xcb wayland; do
    QT_QPA_PLATFORM=$platform "$root/tests/wayland/session.sh" test \
      "$build/bench/dropper/bench_dropper_wayland" "$runs" --rows >>"$rows" 2>>"$work/stderr" || {
      echo "bench: the Wayland dropper benchmark failed on $platform:" >&2
      tail -n 20 "$work/stderr" >&2
      exit 1
    }
  done
}

# The command line: one pair checked by a whole process, as a script runs it, with no
# display at all, against a bare QCoreApplication program's whole process in turn with it;
# and a thousand pairs read from standard input.
measure_contrast() {
  local out t f
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$clock" "$((runs * 5))" -- \
        "$tool" --contrast 777777 white -- "$corefloor" 2>>"$work/stderr") || {
    echo "bench: the contrast command failed:" >&2
    tail -n 20 "$work/stderr" >&2
    exit 1
  }
  t=$(awk '$1 == "tool_ms" {print $2}' <<<"$out")
  f=$(awk '$1 == "floor_ms" {print $2}' <<<"$out")
  row "--contrast, one pair, whole process, no display (ms)" "$(fmt "$t" %.2f)" \
      "$(fmt "$f" %.2f)" "$(fmt "$(calc "$t / $f")" %.2f)" "<= 2 x floor" \
      "$(yesno "$(calc "$t <= 2 * $f")")"
  awk 'BEGIN {for (i = 0; i < 1000; i++) printf "#%06X white\n", i * 16777 % 16777216}' \
      >"$work/pairs"
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$clock" "$runs" --input "$work/pairs" -- \
        "$tool" --contrast - -- "$corefloor" 2>>"$work/stderr")
  t=$(awk '$1 == "tool_ms" {print $2}' <<<"$out")
  f=$(awk '$1 == "floor_ms" {print $2}' <<<"$out")
  row "  context: --contrast -, 1000 pairs from standard input (ms)" "$(fmt "$t" %.2f)" \
      "$(fmt "$f" %.2f)" "$(fmt "$(calc "$t / $f")" %.2f)" "-" "-"
}

measure_startup
if [ "$only" != startup ]; then
  measure_contrast
  measure_cascade
  measure_dropper
  measure_dropper_wayland
fi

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
echo "Runs: $runs of each program, alternating; medians. Screen 1920x1080x24 (Xvfb)."
echo "Machine: $(lscpu | sed -n 's/^Model name: *//p' | head -n1), $(nproc) CPUs," \
     "Linux $(uname -r), Qt $(pkg-config --modversion Qt6Core 2>/dev/null || echo '?')."
cat "$notes"
