#!/usr/bin/env bash
# Fails when the translations are behind the code: a text in tr() that a .ts file does
# not translate yet (unfinished), a translation whose text the code no longer has
# (obsolete, vanished), or an English translation that still holds Japanese. lupdate
# runs as the update_translations target runs it, on copies, so the tree is untouched.
#   check-translations.sh LUPDATE GENERATOR.cmake PROJECT.cmake "LUPDATE-OPTIONS" TS-FILE...
set -euo pipefail
lupdate=$1 generator=$2 project=$3 options=$4
shift 4
export LC_ALL=C.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ -f "$project" ] || { echo "FAIL: no lupdate project at $project" >&2; exit 1; }
cmake -DIN_FILE="$project" -DOUT_FILE="$work/project.json" -P "$generator"
copies=()
for ts in "$@"; do
  [ -f "$ts" ] || { echo "FAIL: $ts is missing" >&2; exit 1; }
  cp "$ts" "$work/"
  copies+=("$work/$(basename "$ts")")
done
# shellcheck disable=SC2086 # the options are words
"$lupdate" -silent -project "$work/project.json" $options -ts "${copies[@]}"

status=0
for copy in "${copies[@]}"; do
  name=$(basename "$copy")
  # Each message as one line: its source and its translation.
  messages=$(tr '\n' ' ' <"$copy" | grep -o '<message[^>]*>.*\?</message>' | sed 's#</message>#&\n#g' || true)
  behind=$(grep -E 'type="(unfinished|obsolete|vanished)"' <<<"$messages" || true)
  if [ -n "$behind" ]; then
    echo "FAIL: $name is behind the code (run the update_translations target, then translate):" >&2
    sed -E 's#.*<source>(.*)</source>.*type="([a-z]+)".*#  \2: \1#' <<<"$behind" >&2
    status=1
  fi
  if [[ $name == *_en.ts ]]; then
    japanese=$(grep -o '<translation>[^<]*</translation>' "$copy" |
               grep -P '[\x{3000}-\x{30FF}\x{3400}-\x{4DBF}\x{4E00}-\x{9FFF}\x{F900}-\x{FAFF}\x{FF00}-\x{FFEF}]' || true)
    if [ -n "$japanese" ]; then
      echo "FAIL: $name translates into Japanese:" >&2
      echo "$japanese" >&2
      status=1
    fi
  fi
done
[ $status -eq 0 ] && echo "The translations are complete: $*"
exit $status
