#!/usr/bin/env bash
# The loader searches a program's run path before the system's: every entry must name a
# place fixed to the program ($ORIGIN or an absolute directory). An empty or relative
# entry is read against the current directory, so a program started elsewhere would load
# whatever libraries lie there.
#   check-runpath.sh BINARY...
set -euo pipefail
status=0
for binary in "$@"; do
  path=$(readelf -d "$binary" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]$/\2/p')
  [ -n "$path" ] || continue
  IFS=: read -r -a entries <<<"$path:"
  for entry in "${entries[@]}"; do
    case $entry in
      /* | '$ORIGIN' | '$ORIGIN/'*) ;;
      *) echo "FAIL: $binary has the run path '$path', with the entry '$entry'" >&2; status=1; break ;;
    esac
  done
done
exit $status
