#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on a demo office
# in a local folder (~/yoriai-demo-office, or $YORIAI_DEMO_DIR) as user 1
# (another with: ./tools/demo.sh --as 3). Without a display it sets up the
# office and lists its users instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DYORIAI_BENCH=OFF -DYORIAI_WERROR=ON
ninja -C build yoriai yoriai-cli
office="${YORIAI_DEMO_DIR:-$HOME/yoriai-demo-office}"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  [ -e "$office/regist.yra" ] || ./build/yoriai-cli init "$office" --demo
  echo "No display: the demo office is $office"
  ./build/yoriai-cli --netdir "$office" user list
  exit 0
fi
YORIAI_DEMO_DIR="$office" exec ./build/yoriai --demo "$@"
