#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the whole suite,
# then again under AddressSanitizer and UndefinedBehaviorSanitizer, then
# the fuzz targets briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON
ninja -C build
ctest --test-dir build --output-on-failure -j "$jobs" -LE fuzz

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON \
  -DYORIAI_SANITIZE=ON -DYORIAI_BENCH=OFF
ninja -C build-sanitize
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -LE fuzz

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBUILD_TESTING=ON -DYORIAI_FUZZ=ON -DYORIAI_BENCH=OFF -DYORIAI_GUI=OFF
ninja -C build-fuzz
ctest --test-dir build-fuzz --output-on-failure -j "$jobs" -L fuzz
