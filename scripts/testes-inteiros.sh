#!/usr/bin/env bash
# Runs every test executable whole, in one process, the way an IDE runner does: once in
# order, then three times over in a shuffled order. CTest runs each case in a process of its
# own, so this is what shows a case that depends on what an earlier one left behind.
#   testes-inteiros.sh [BUILD_FOLDER]     (default: build-test; configured and built here)
# Executables run side by side, as many as there are cores; each run has 30 minutes. Exits 1
# when any run failed, after printing the end of its output (which names the shuffle's seed).
set -euo pipefail
cd "$(dirname "$0")/.."

pasta=${1:-build-test}
nucleos=$(nproc)
export QT_QPA_PLATFORM=offscreen

if [ ! -f "$pasta/CMakeCache.txt" ]; then
  cmake -S . -B "$pasta" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$pasta" -j "$nucleos"

lista=$pasta/executaveis-de-teste.txt
registros=$(mktemp -d)
trap 'rm -rf "$registros"' EXIT

# One executable: whole, then shuffled and repeated. Prints one line; its output is kept.
rodar() {
  local executavel=$1 registros=$2
  local nome
  nome=$(basename "$executavel")
  cd "$(dirname "$executavel")"
  if ! timeout 1800 "./$nome" >"$registros/$nome.inteiro" 2>&1; then
    echo "FAILED whole: $nome"
  elif ! timeout 1800 "./$nome" --gtest_shuffle --gtest_repeat=3 >"$registros/$nome.embaralhado" 2>&1; then
    echo "FAILED shuffled x3: $nome"
  else
    echo "ok: $nome"
  fi
}
export -f rodar

resultado=$(xargs -a "$lista" -d '\n' -P "$nucleos" -I{} bash -c 'rodar "$1" "$2"' _ {} "$registros")
echo "$resultado" | sort

if grep -q '^FAILED' <<<"$resultado"; then
  for registro in "$registros"/*; do
    if grep -q '^\[  FAILED  \]' "$registro" || ! grep -q '^\[  PASSED  \]' "$registro"; then
      echo "== $(basename "$registro")"
      grep -E '^(Note: Randomizing|\[  FAILED  \]|.*Failure$)' "$registro" | head -40 || true
      tail -n 20 "$registro"
    fi
  done
  echo "Some test executables fail when run whole (above)."
  exit 1
fi
echo "Every test executable passes run whole, and shuffled three times over."
