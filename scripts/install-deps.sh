#!/usr/bin/env bash
# Installs every Debian 12 package that building, testing and running Notaro needs.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git time
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format
    libssl-dev libgsf-1-dev libcurl4-openssl-dev libpugixml-dev
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n libqt6svg6 libgl-dev
    gettext xvfb xauth imagemagick xdg-utils fonts-dejavu-core adwaita-icon-theme
    python3 python3-xlrd python3-pyftpdlib
    dpkg-dev file lintian desktop-file-utils appstream shared-mime-info scdoc man-db
    acl
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installiere: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -q
    "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"
fi
