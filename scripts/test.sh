#!/usr/bin/env bash
# Builds Aerolume with warnings as errors and runs every test, each case in a process of its
# own and then each test executable whole; builds it in Release, also with warnings as
# errors; then builds it again with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test once more. Each test case runs on a
# simulated Mac of its own, headless (Qt's offscreen platform).
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD

bash scripts/dependencias.sh

nucleos=$(nproc)
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

echo "== build and test =="
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DAEROLUME_WERROR=ON >/dev/null
cmake --build build-test -j "$nucleos"
(cd build-test && ctest -j "$nucleos" --timeout 600)

echo "== every test executable run whole =="
bash scripts/testes-inteiros.sh build-test

echo "== release build =="
# Optimisation brings warnings of its own (GCC's -Wrestrict among them): the Release build
# the run, benchmark and screenshot scripts make must be clean too.
cmake -S . -B build-test-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DAEROLUME_WERROR=ON >/dev/null
cmake --build build-test-release -j "$nucleos"

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer =="
cmake -S . -B build-test-san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DAEROLUME_SANITIZE=ON -DAEROLUME_WERROR=ON >/dev/null
cmake --build build-test-san -j "$nucleos"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$raiz/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-test-san && ctest -j "$nucleos" --timeout 600)
