#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program in this terminal,
# in the directory it was run from: the data files and LPT1.PRN land there.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
bash "$src/scripts/deps.sh"
cmake -S "$src" -B "$src/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$src/build" -j"$(nproc)" >/dev/null
program="$src/build/app/ueber"
[ -x "$program" ] || program="$src/build/tools/keycheck/keycheck"
exec "$program" "$@"
