#!/usr/bin/env bash
# Installs what is missing and builds in build/. While it configures or
# builds it says so in one line; when nothing needs building it says nothing.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
bash "$src/scripts/deps.sh"
mkdir -p "$src/build"
log="$src/build/run.log"

# Shows the build's own progress ("[ 45%]" or "[12/200]") in one line that
# is overwritten on a terminal, and keeps the whole output in $log.
progress() {
  local line step shown=0 tty=0
  [ -t 2 ] && tty=1
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    if [[ $line =~ ^\[\ *([0-9]+)%\]\ (Building|Linking) ]]; then
      step="${BASH_REMATCH[1]} %"
    elif [[ $line =~ ^\[([0-9]+/[0-9]+)\]\ (Building|Linking) ]]; then
      step=${BASH_REMATCH[1]}
    else
      continue
    fi
    if [ "$tty" -eq 1 ]; then
      printf '\r\033[Kueber: wird gebaut ... %s' "$step" >&2
    elif [ "$shown" -eq 0 ]; then
      echo "ueber: wird gebaut ..." >&2
    fi
    shown=1
  done
  if [ "$shown" -eq 1 ] && [ "$tty" -eq 1 ]; then printf '\r\033[K' >&2; fi
  return 0
}

failed() {
  echo "ueber: $1; die Meldungen stehen in $log:" >&2
  grep -E -m 20 'error|Error|Fehler' "$log" >&2 || tail -n 20 "$log" >&2
  exit 1
}

: >"$log"
[ -f "$src/build/CMakeCache.txt" ] || echo "ueber: Build wird eingerichtet, der erste dauert etwa eine Minute ..." >&2
cmake -S "$src" -B "$src/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >>"$log" 2>&1 || failed "Der Build lässt sich nicht einrichten"
if ! cmake --build "$src/build" -j"$(nproc)" 2>&1 | progress; then failed "Der Build ist fehlgeschlagen"; fi
