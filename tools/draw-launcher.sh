#!/bin/sh
# Redraws the default launcher picture and its menu file in res/data:
#   tools/draw-launcher.sh [BUILD-DIR]
# Builds the core library in BUILD-DIR (default build-tools), compiles the
# drawing tool against it and runs it on the offscreen platform.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-tools"}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DYORIAI_GUI=OFF -DYORIAI_BENCH=OFF -DBUILD_TESTING=OFF >/dev/null
ninja -C "$build" yoriai_core >/dev/null
# shellcheck disable=SC2046 # pkg-config prints several words on purpose
c++ -std=c++20 -O1 -fPIC -I"$root/src" "$root/tools/draw-launcher.cpp" "$build/libyoriai_core.a" \
  $(pkg-config --cflags --libs Qt6Gui libsodium) -o "$build/draw-launcher"
QT_QPA_PLATFORM=offscreen "$build/draw-launcher" "$root/res/data"
echo "wrote $root/res/data/yra.bmp and $root/res/data/menu.yra"
