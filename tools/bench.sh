#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of the tests): interleaved
# repetitions, then each operation beside its floor as a ratio of medians.
# Arguments go to the benchmark binary (e.g. --benchmark_filter=Load).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DYORIAI_BENCH=ON -DYORIAI_WERROR=ON
ninja -C build-bench yoriai-bench yoriai yoriai-start-floor
./build-bench/bench/yoriai-bench --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true \
  --benchmark_out=build-bench/bench.json --benchmark_out_format=json "$@"
python3 tools/bench-ratios.py build-bench/bench.json
# Start to main window, beside a bare shown main window.
python3 tools/start-time.py -n 21 ./build-bench/bench/yoriai-start-floor ./build-bench/yoriai
