#!/usr/bin/env bash
# The long run: Aerolume's real App, headless (Qt's offscreen platform) with its own
# 2-second timer, on a fresh simulated Mac that changes under it every 3 seconds (the SMC
# going away and coming back, fan keys failing and healing, the processor heating and
# cooling, the lid, the service installed and removed with the administrator allowing it).
# Reports resident memory at the start, at the end, the largest and its growth, and whether
# the window and the status item always showed the reading or the dash. Not part of the
# test run. Exits 1 when a check fails.
# Usage: scripts/soak.sh [MINUTES]   (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
minutos=${1:-30}

bash scripts/dependencias.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DAEROLUME_TESTS=OFF -DAEROLUME_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)" --target soak_app aerolume-sim >/dev/null

trabalho=$(mktemp -d)
mkdir "$trabalho/sim" "$trabalho/tmp"
export AEROLUME_SIM_DIR=$trabalho/sim TMPDIR=$trabalho/tmp XDG_RUNTIME_DIR=$trabalho/tmp
pid=
encerrar() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  # The simulated launchd outlives the application, as launchd does; it goes with the Mac.
  build-bench/tools/aerolume-sim/aerolume-sim shutdown >/dev/null 2>&1 || true
  rm -rf "$trabalho"
}
trap encerrar EXIT

echo "Soak run of $minutos minutes on a simulated Mac in $AEROLUME_SIM_DIR"
build-bench/bench/soak/soak_app $((minutos * 60)) 2>"$trabalho/qt.log" &
pid=$!
status=0
wait "$pid" || status=$?
pid=
echo "Qt wrote $(wc -l <"$trabalho/qt.log") lines of warnings (offscreen platform: no raise, no tray)."
exit "$status"
