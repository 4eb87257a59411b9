#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of the tests): interleaved
# repetitions, then each operation beside its floor as a ratio of medians.
# Arguments go to the benchmark binary (e.g. --benchmark_filter=Load).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DYORIAI_BENCH=ON -DYORIAI_WERROR=ON
ninja -C build-bench yoriai-bench yoriai yoriai-start-floor
ninja -C build-bench yoriai-share-bench 2>/dev/null || echo "yoriai-share-bench not built (libfuse 3 missing)"
./build-bench/bench/yoriai-bench --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true \
  --benchmark_out=build-bench/bench.json --benchmark_out_format=json "$@"
python3 tools/bench-ratios.py build-bench/bench.json
# Start to main window, beside a bare shown main window and one with the
# same menu texts: with a session bus of its own (where dbus-run-session is
# installed) and without one.
starts=(./build-bench/bench/yoriai-start-floor "./build-bench/bench/yoriai-start-floor --menus" ./build-bench/yoriai)
if command -v dbus-run-session >/dev/null; then
  dbus-run-session -- python3 tools/start-time.py -n 21 "${starts[@]}"
fi
python3 tools/start-time.py -n 21 --no-bus "${starts[@]}"
# User actions over the simulated network drive (needs FUSE): requests and
# time at 1 ms and 5 ms a round trip, each beside its floor.
if [ -x build-bench/bench/yoriai-share-bench ]; then
  ./build-bench/bench/yoriai-share-bench build-bench/yoriai-sharesim \
    --benchmark_out=build-bench/share-bench.json --benchmark_out_format=json
  python3 tools/bench-ratios.py build-bench/share-bench.json
fi
