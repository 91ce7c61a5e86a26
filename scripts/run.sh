#!/usr/bin/env bash
# Installs what is needed, builds Notaro, installs it into build/install (with its machine-wide settings, so that
# the welcome view shows the installed version) and starts it. When Notaro has never had a file open, a demo
# school is made with `notaro-tool sample` and opened.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
prefix="$root/build/install"

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX="$prefix"
cmake --build build -j "$(nproc)" --target notaro notaro-tool notaro_manual
cmake --install build >/dev/null

# The machine-wide settings (the installed version) lie below the prefix, where the program finds them by itself;
# the desktop finds the launcher, icon and file type through the data folders.
export XDG_DATA_DIRS="$prefix/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"

# The file open when Notaro last closed is kept in the user's settings; Notaro reopens it by itself.
settings="${XDG_CONFIG_HOME:-$HOME/.config}/Brenntal Software/Notaro 5.conf"
last=""
if [ -f "$settings" ]; then
    last=$(awk -F= '/^\[/ {section = $0} section == "[ApplikationsFenster]" && $1 == "StatusBar.SimpleText" {
        sub(/^[^=]*=/, ""); print}' "$settings")
fi

if [ -n "$last" ]; then
    exec "$prefix/bin/notaro"
fi
demo="${XDG_DATA_HOME:-$HOME/.local/share}/Notaro/Beispielschule.ntz"
if [ ! -f "$demo" ]; then
    mkdir -p "$(dirname "$demo")"
    "$prefix/bin/notaro-tool" sample "$demo"
fi
exec "$prefix/bin/notaro" "$demo"
