#!/usr/bin/env bash
# Builds Aerolume and starts it on the simulated Mac (AEROLUME_SIM_DIR, or the simulated
# Mac's own default). Without a display it starts a virtual one (Xvfb), writes a picture
# of the window to a file it names, and keeps running until Ctrl-C.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/dependencias.sh

cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DAEROLUME_TESTS=OFF -DAEROLUME_BENCH=OFF >/dev/null
cmake --build build-run -j "$(nproc)"
app=$PWD/build-run/Aerolume.app/Contents/MacOS/Aerolume

if [ -n "${DISPLAY:-}" ]; then
  exec "$app"
fi

numero=""
for n in $(seq 90 199); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then numero=$n; break; fi
done
[ -n "$numero" ] || { echo "No free display number for Xvfb." >&2; exit 1; }

Xvfb ":$numero" -screen 0 1440x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
aplicativo=""
encerrar() {
  [ -n "$aplicativo" ] && kill "$aplicativo" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap encerrar EXIT
trap 'exit 130' INT TERM

for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$numero" ] && break; sleep 0.1; done
export DISPLAY=":$numero"

foto=$(mktemp --tmpdir aerolume-janela-XXXXXX.png)
rm -f "$foto"
AEROLUME_CAPTURA=$foto AEROLUME_CAPTURA_LEITURAS=3 "$app" &
aplicativo=$!
for _ in $(seq 200); do [ -s "$foto" ] && break; sleep 0.1; done
echo "Aerolume is running on the virtual display $DISPLAY."
if [ -s "$foto" ]; then echo "Picture of its window: $foto"; fi
echo "Press Ctrl-C to stop it."
wait "$aplicativo"
