#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program in this terminal,
# in the directory it was run from (or the data directory its arguments
# name): the data files and LPT1.PRN land there. Arguments go to ueber.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
bash "$src/scripts/build.sh"
exec "$src/build/app/ueber" "$@"
