#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of the tests).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DYORIAI_BENCH=ON -DYORIAI_WERROR=ON
ninja -C build-bench yoriai-bench
./build-bench/bench/yoriai-bench "$@"
