#!/usr/bin/env bash
# Builds the Debian package build-package/notaro_<version>-1_<arch>.deb: installs what is needed, builds a Release
# with Debian's hardening flags for the prefix /usr, with the machine-wide settings in /etc/xdg (a conffile), and
# packs it with CPack. scripts/check-package.sh checks the package.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build-package
# The manual pages and the archive carry the date of the last commit, so that the same sources give the same
# package.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
export SOURCE_DATE_EPOCH
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_SYSCONFDIR=/etc -DNOTARO_DEBIAN_PACKAGE=ON \
    -DBUILD_TESTING=OFF -DNOTARO_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/notaro_*.deb
(cd "$build" && cpack -G DEB)

deb=$(ls "$build"/notaro_*.deb)
echo "Paket: $deb"
