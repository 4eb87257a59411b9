#!/usr/bin/env bash
# Installs what is missing, builds, sets up a demo office in a local folder
# and shows it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
ninja -C build yoriai-cli
office="${1:-$HOME/yoriai-demo-office}"
if [ ! -e "$office/regist.yra" ]; then
  ./build/yoriai-cli init "$office" --demo
fi
echo "Demo office: $office"
./build/yoriai-cli --netdir "$office" user list
