#!/usr/bin/env bash
# Builds Aerolume for a real Intel Mac running Debian or Ubuntu and makes its Debian package:
# a Release build with the linux backend in the folder given (build-pacote by default), then
# cpack. Further arguments go to cmake. Ends by printing the package's path; install it with
#   sudo apt install ./build-pacote/aerolume_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

pasta=${1:-build-pacote}
shift || true
bash scripts/dependencias.sh

cmake -S . -B "$pasta" -G Ninja -DCMAKE_BUILD_TYPE=Release -DAEROLUME_MAC=linux \
  -DAEROLUME_TESTS=OFF -DAEROLUME_BENCH=OFF "$@" >/dev/null
cmake --build "$pasta" -j "$(nproc)"
rm -f "$pasta"/aerolume_*.deb
(cd "$pasta" && cpack -G DEB >/dev/null)
ls "$pasta"/aerolume_*.deb
