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
# With _FORTIFY_SOURCE glibc marks more calls whose result must be used; where the code leaves one unused on
# purpose (a best-effort change of a file's group) that stays a warning here, as the other builds never see it.
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) -Wno-error=unused-result"
ldflags=$(dpkg-buildflags --get LDFLAGS)

# Release, optimised as Debian builds its packages (-O2 from dpkg-buildflags in place of CMake's -O3).
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_SYSCONFDIR=/etc -DNOTARO_DEBIAN_PACKAGE=ON \
    -DBUILD_TESTING=OFF -DNOTARO_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/notaro_*.deb
(cd "$build" && cpack -G DEB)

deb=$(ls "$build"/notaro_*.deb)
echo "Paket: $deb"
