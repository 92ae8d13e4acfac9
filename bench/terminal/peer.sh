#!/usr/bin/env bash
# The terminal figures side by side with dialog(1) in one run: bytes, CPU and
# latency per key, start-up, and a 1 MB paste. Needs the `dialog` package and
# the pty measuring tool (PTYPERF, default ../shared/tools/ptyperf.py beside
# the repository). Run by hand:
#   bash bench/terminal/peer.sh [keys|startup|paste|all]
set -euo pipefail
cd "$(dirname "$0")/../.."
tool=${PTYPERF:-../shared/tools/ptyperf.py}
command -v dialog >/dev/null || { echo "dialog is not installed (apt-get install dialog)" >&2; exit 2; }
[ -f "$tool" ] || { echo "no measuring tool at $tool (set PTYPERF)" >&2; exit 2; }
cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-rel -j"$(nproc)" --target formdemo keycheck fdrech >/dev/null
what=${1:-all}
for m in keys startup paste; do
  if [ "$what" = all ] || [ "$what" = "$m" ]; then python3 "$tool" "$m" --build build-rel; fi
done
