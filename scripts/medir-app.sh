#!/usr/bin/env bash
# Starts Aerolume headless on a fresh simulated Mac and reports, once it has settled, its
# resident memory and the CPU it uses while idle (refreshing every 2 seconds), and the
# resident memory of a plain Qt window of the same size with a dozen labels, run beside it
# on the same platform, with the application's ratio to it.
# Usage: scripts/medir-app.sh [SECONDS]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
duracao=${1:-60}

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DAEROLUME_TESTS=OFF -DAEROLUME_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)" -t aerolume_app janela_com_rotulos >/dev/null
app=$PWD/build-bench/Aerolume.app/Contents/MacOS/Aerolume
regua=$PWD/build-bench/bench/lancamento/janela_com_rotulos

sim=$(mktemp -d)
QT_QPA_PLATFORM=offscreen AEROLUME_SIM_DIR=$sim "$app" 2>/dev/null &
pid=$!
QT_QPA_PLATFORM=offscreen "$regua" 2>/dev/null &
pid_regua=$!
trap 'kill "$pid" "$pid_regua" 2>/dev/null || true; wait "$pid" "$pid_regua" 2>/dev/null || true; rm -rf "$sim"' EXIT

sleep 5
tiques() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
por_segundo=$(getconf CLK_TCK)
inicio=$(tiques)
sleep "$duracao"
fim=$(tiques)
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
rss_regua=$(awk '/^VmRSS/ {print $2}' "/proc/$pid_regua/status")

awk -v t=$((fim - inicio)) -v hz="$por_segundo" -v s="$duracao" -v rss="$rss" -v regua="$rss_regua" 'BEGIN {
  printf "idle CPU over %d s: %.3f %% of one core\n", s, 100 * t / hz / s
  printf "resident memory (VmRSS): %.1f MB\n", rss / 1024
  printf "plain window with a dozen labels: %.1f MB; ratio %.2fx\n", regua / 1024, rss / regua
}'
