#!/usr/bin/env bash
# keycheck waiting for a key in a tmux pane for 10 seconds: its share of one
# core and how often it woke up. Run by hand after a build:
#   bash bench/terminal/idle_cpu.sh [path/to/keycheck] [seconds]
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=$(realpath "${1:-build/tools/keycheck/keycheck}")
seconds=${2:-10}
sock="ueber-idle-$$"
tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 "exec env TERM=tmux-256color LC_ALL=C.UTF-8 $bin"
trap 'tmux -L "$sock" kill-server 2>/dev/null || true' EXIT
sleep 1
pid=$(tmux -L "$sock" display -p '#{pane_pid}')
cpu_ns() { awk '{print $1}' "/proc/$pid/schedstat"; }
wakeups() { awk '/^voluntary_ctxt_switches/ {v=$2} /^nonvoluntary_ctxt_switches/ {n=$2} END {print v+n}' "/proc/$pid/status"; }
c0=$(cpu_ns); w0=$(wakeups); t0=$(date +%s%N)
sleep "$seconds"
c1=$(cpu_ns); w1=$(wakeups); t1=$(date +%s%N)
echo "keycheck idle for $(( (t1 - t0) / 1000000 )) ms: cpu $(( (c1 - c0) / 1000 )) us," \
  "$(echo "scale=4; 100 * ($c1 - $c0) / ($t1 - $t0)" | bc) % of one core, $((w1 - w0)) wake-ups"
