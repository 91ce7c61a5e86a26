#!/usr/bin/env bash
# Installs what is needed, builds Notaro and starts it. Until the main window exists this creates a demo school
# and shows its summary.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"

demo="${XDG_DATA_HOME:-$HOME/.local/share}/Notaro/Beispielschule.ntz"
if [ ! -f "$demo" ]; then
    mkdir -p "$(dirname "$demo")"
    ./build/app/notaro-tool sample "$demo"
fi
./build/app/notaro-tool info "$demo"
