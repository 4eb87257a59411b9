#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the whole suite,
# then again under AddressSanitizer and UndefinedBehaviorSanitizer, then
# the fuzz targets briefly, and builds the Release configuration a
# distribution builds (with the benchmarks), so optimizing builds stay
# free of warnings too.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DYORIAI_WERROR=ON
ninja -C build
ctest --test-dir build --output-on-failure -j "$jobs" -LE fuzz

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON \
  -DYORIAI_SANITIZE=ON -DYORIAI_BENCH=OFF -DYORIAI_WERROR=ON
ninja -C build-sanitize
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -LE fuzz

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBUILD_TESTING=ON -DYORIAI_FUZZ=ON -DYORIAI_BENCH=OFF -DYORIAI_GUI=OFF -DYORIAI_WERROR=ON
ninja -C build-fuzz
ctest --test-dir build-fuzz --output-on-failure -j "$jobs" -L fuzz

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DYORIAI_BENCH=ON -DYORIAI_WERROR=ON
ninja -C build-release
