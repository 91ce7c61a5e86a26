#!/usr/bin/env bash
# Installs what is needed, builds Notaro twice (plain, and with AddressSanitizer and UBSan) and runs every test
# in both builds; then fuzzes the data-file reader for a short, bounded time, and builds and checks the Debian
# package.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== Format =="
# The code is formatted by .clang-format; a file that is not fails here, before anything is built.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "formatted as .clang-format asks"

echo "== Build and test =="
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== Build and test with AddressSanitizer and UBSan =="
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNOTARO_SANITIZE=ON -DNOTARO_BENCH=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== Fuzz the data-file reader =="
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOTARO_FUZZ=ON \
    -DNOTARO_GUI=OFF -DNOTARO_BENCH=OFF -DBUILD_TESTING=OFF
cmake --build build-fuzz -j "$jobs" --target fuzz_reader
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
./build-fuzz/tests/fuzz/fuzz_reader -max_total_time="${NOTARO_FUZZ_SECONDS:-60}" -rss_limit_mb=2048 -malloc_limit_mb=64 \
    -print_final_stats=1 "$corpus" tests/fuzz/seeds

echo "== Debian package =="
# Built as a Release, checked by the validators and lintian, and run from the extracted package.
bash scripts/check-package.sh
