#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build,
# bounded fuzz runs, then the address/undefined-sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
# The fuzz targets need clang's libFuzzer; each run is bounded in time.
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DUEBER_FUZZ=ON -DUEBER_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target decoder_fuzz formlib_fuzz
ctest --test-dir build-fuzz --output-on-failure -R _fuzz
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DUEBER_SANITIZE=ON -DUEBER_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"
