#!/usr/bin/env bash
# Starts Aerolume headless on a fresh simulated Mac and reports, once it has settled, its
# resident memory and the CPU it uses while idle (refreshing every 2 seconds).
# Usage: scripts/medir-app.sh [SECONDS]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
duracao=${1:-60}

cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DAEROLUME_TESTS=OFF -DAEROLUME_BENCH=OFF >/dev/null
cmake --build build-run -j "$(nproc)" >/dev/null
app=$PWD/build-run/Aerolume.app/Contents/MacOS/Aerolume

sim=$(mktemp -d)
QT_QPA_PLATFORM=offscreen AEROLUME_SIM_DIR=$sim "$app" 2>/dev/null &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$sim"' EXIT

sleep 5
tiques() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
por_segundo=$(getconf CLK_TCK)
inicio=$(tiques)
sleep "$duracao"
fim=$(tiques)
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")

awk -v t=$((fim - inicio)) -v hz="$por_segundo" -v s="$duracao" -v rss="$rss" 'BEGIN {
  printf "idle CPU over %d s: %.3f %% of one core\n", s, 100 * t / hz / s
  printf "resident memory (VmRSS): %.1f MB\n", rss / 1024
}'
