#!/usr/bin/env bash
# Runs every fuzz target for a minute (or $1 seconds) from its seeds alone,
# three at a time, as CTest runs them, and prints how many inputs each ran:
# the figures of the README's test section. Its own build tree, so the
# corpus that tools/test.sh keeps in build-fuzz is left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
dir=build-fuzz-minute
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
  -DYORIAI_FUZZ=ON -DYORIAI_BENCH=OFF -DYORIAI_GUI=OFF -DYORIAI_FUZZ_SECONDS="$seconds" >/dev/null
ninja -C "$dir" fuzz-targets >/dev/null
rm -rf "$dir/tests/fuzz/corpus"
cmake "$dir" >/dev/null  # makes the empty corpus folders again
ctest --test-dir "$dir" -L fuzz -j 3 -V |
  awk '/: Test command: / { n = $1; name[n] = $4; sub(/.*\//, "", name[n]) }
       /: Done [0-9]+ runs in / { printf "%-24s %10d runs in %s s\n", name[$1], $3, $6 }' | sort
