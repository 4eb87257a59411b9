#!/usr/bin/env bash
# Runs every fuzz target (or those whose names match the regular
# expression $2) for a minute (or $1 seconds) from its seeds alone, as
# CTest runs them, and prints how many inputs each ran: the figures of the
# README's test section. One CTest a core of FUZZ_CPUS (default 0,1,2)
# runs every so many of the targets there, so each target runs alone on a
# core; the load average before and after is printed with the figures, as
# other work on the machine slows them. Its own build tree, so the corpus
# that tools/test.sh keeps in build-fuzz is left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
only=${2:-.}
cpus=${FUZZ_CPUS:-0,1,2}
dir=build-fuzz-minute
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
  -DYORIAI_FUZZ=ON -DYORIAI_BENCH=OFF -DYORIAI_GUI=OFF -DYORIAI_FUZZ_SECONDS="$seconds" >/dev/null
ninja -C "$dir" fuzz-targets >/dev/null
rm -rf "$dir/tests/fuzz/corpus"
cmake "$dir" >/dev/null  # makes the empty corpus folders again
echo "cores $cpus, before: $(uptime)"
read -ra cores <<<"${cpus//,/ }"
{
  for i in "${!cores[@]}"; do
    taskset -c "${cores[i]}" ctest --test-dir "$dir" -L fuzz -R "$only" -I "$((i + 1)),,${#cores[@]}" -V &
  done
  wait
} |
  awk '/: Test command: / { n = $1; name[n] = $4; sub(/.*\//, "", name[n]) }
       /: Done [0-9]+ runs in / { printf "%-24s %10d runs in %s s\n", name[$1], $3, $6 }' | sort
echo "after: $(uptime)"
