#!/usr/bin/env bash
# Builds every libFuzzer target (clang, with AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each for a bounded time, 60 seconds unless given, under a memory limit:
# scripts/fuzz.sh [SECONDS].
# Exits non-zero when any target finds a crash, a leak or undefined behaviour.
set -euo pipefail
cd "$(dirname "$0")/.."
segundos=${1:-60}
# An input that makes a target take more memory than this (sanitizers included) is a
# finding: a few hundred bytes must not expand to gigabytes.
memoria=1024

bash scripts/dependencias.sh --fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DAEROLUME_FUZZ=ON -DAEROLUME_TESTS=OFF -DAEROLUME_BENCH=OFF >/dev/null
cmake --build build-fuzz --target fuzz/all -j "$(nproc)"

# Each target fuzzes inside a simulated Mac of its own that is deleted afterwards.
trabalho=$(mktemp -d)
trap 'rm -rf "$trabalho"' EXIT
falhas=0
while IFS= read -r alvo; do
  nome=$(basename "$alvo")
  mkdir -p "build-fuzz/corpus/$nome" "$trabalho/$nome/sim" "$trabalho/$nome/tmp"
  # Seeds kept beside a subsystem's targets start their corpus: a valid input is hard to
  # find from nothing when the parser itself is not instrumented.
  sementes=fuzz/$(basename "$(dirname "$alvo")")/sementes
  if [ -d "$sementes" ]; then cp -n "$sementes"/* "build-fuzz/corpus/$nome/"; fi
  echo "== $nome: $segundos s =="
  if AEROLUME_SIM_DIR="$trabalho/$nome/sim" TMPDIR="$trabalho/$nome/tmp" \
     "$alvo" -max_total_time="$segundos" -rss_limit_mb="$memoria" -artifact_prefix="build-fuzz/$nome-" \
     -print_final_stats=1 "build-fuzz/corpus/$nome" 2>"$trabalho/$nome.log"; then
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$trabalho/$nome.log" | sed 's/^/  /' || true
    echo "  no finding"
  else
    falhas=$((falhas + 1))
    tail -n 40 "$trabalho/$nome.log"
    echo "  FINDING: see build-fuzz/$nome-*"
  fi
done < <(find build-fuzz/fuzz -type f -executable -name '*fuzz*' | sort)

[ "$falhas" -eq 0 ]
