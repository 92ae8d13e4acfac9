#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build,
# bounded fuzz runs, then the address/undefined-sanitizer build. Every build
# runs even when an earlier one failed; the last lines say how each went,
# and the exit code is 0 only when all of them passed.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh || exit 1
jobs=$(nproc)
summary=()
status=0

# build NAME DIR CONFIGURE-ARGS... : configures DIR with the arguments; the
# variables targets (what to build, empty: all) and tests (ctest's -R, empty:
# all) say what to build and run.
build() {
  local name=$1 dir=$2
  shift 2
  local log="$dir/ctest.log"
  if ! cmake -S . -B "$dir" "$@" >/dev/null ||
     ! cmake --build "$dir" -j"$jobs" ${targets:+--target $targets}; then
    summary+=("$name: did not build")
    status=1
    return
  fi
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" ${tests:+-R "$tests"} 2>&1 | tee "$log"
  local ran=${PIPESTATUS[0]}
  # "100% tests passed, 0 tests failed out of 412"
  local line
  line=$(grep -E '[0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [[ $line =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    local failed=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]} skipped
    # ctest counts a skipped test as passed and lists it as "(Skipped)".
    skipped=$(grep -cE '^[[:space:]]+[0-9]+ - .* \(Skipped\)$' "$log" || true)
    local result="$name: $((total - failed - skipped)) passed, $failed failed"
    [ "$skipped" -eq 0 ] || result+=", $skipped skipped"
    summary+=("$result")
  else
    summary+=("$name: no tests ran")
    ran=1
  fi
  [ "$ran" -eq 0 ] || status=1
}

targets="" tests="" build normal build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The fuzz targets need clang's libFuzzer; each run is bounded in time.
targets="decoder_fuzz formlib_fuzz app_fuzz help_fuzz bank_fuzz settings_fuzz" tests="_fuzz" \
  build fuzz build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DUEBER_FUZZ=ON -DUEBER_BENCH=OFF
targets="" tests="" build sanitizers build-asan -DCMAKE_BUILD_TYPE=Debug -DUEBER_SANITIZE=ON -DUEBER_BENCH=OFF

echo
printf '%s\n' "${summary[@]}"
exit "$status"
