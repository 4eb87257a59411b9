#!/usr/bin/env bash
# Installs what is missing, checks that the code is formatted, builds and
# runs every test: the whole suite, then again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the fuzz targets briefly under every UB
# check, and
# builds the Debian package (optimized, with the distribution's flags, so
# those builds stay free of warnings too) and checks it with lintian.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc)
bash tools/check-format.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DYORIAI_WERROR=ON
ninja -C build
ctest --test-dir build --output-on-failure -j "$jobs" -LE fuzz

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON \
  -DYORIAI_SANITIZE=ON -DYORIAI_BENCH=OFF -DYORIAI_WERROR=ON
ninja -C build-sanitize
# The suites over the simulated network drive ran above; they test what
# the drive does, not our memory.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -LE 'fuzz|share'

fuzz_build() {  # fuzz_build DIR [CMAKE OPTIONS...]
  local dir=$1
  shift
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBUILD_TESTING=ON -DYORIAI_FUZZ=ON -DYORIAI_BENCH=OFF -DYORIAI_GUI=OFF -DYORIAI_WERROR=ON "$@"
  ninja -C "$dir" fuzz-targets
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" -L fuzz
}
# Briefly, under every undefined-behaviour check: one tree, so the whole
# command stays short on a machine of two cores.
fuzz_build build-fuzz -DYORIAI_FUZZ_SANITIZERS=address,undefined

# The package, built in a copy of the tree so the checkout stays as it was;
# without its own run of the suites, which have just run.
rm -rf build-deb
mkdir -p build-deb/yoriai
tar -c --exclude='./build*' --exclude=./.git . | tar -x -C build-deb/yoriai
(cd build-deb/yoriai && DEB_BUILD_OPTIONS="nocheck parallel=$jobs" YORIAI_WERROR=ON dpkg-buildpackage -us -uc -b)
lintian --fail-on error,warning build-deb/yoriai_*.deb
# Nothing installed names a path of the machine that built it.
dpkg-deb -x build-deb/yoriai_*_*.deb build-deb/installed
if grep -rlF "$PWD" build-deb/installed; then
  echo "the package names the build's own paths" >&2
  exit 1
fi
