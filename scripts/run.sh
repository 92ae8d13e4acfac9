#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
program=build/app/ueber
[ -x "$program" ] || program=build/tools/keycheck/keycheck
exec "$program" "$@"
