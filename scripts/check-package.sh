#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and checks it as a distribution would: the launcher, the file type
# and the AppStream data with the ecosystem's own validators, the package with lintian (no errors), and the programs
# extracted from it with `dpkg-deb -x`: `notaro --help` without a display, `notaro --version` finding the settings
# the package puts into /etc/xdg, and `notaro-tool` on a sample school it makes.
#
# scripts/check-package.sh --install goes on to install the package with apt-get, runs the installed program,
# removes the package (only the conffile may stay) and purges it (nothing may stay). That changes the machine, so
# the test command leaves it out.
set -euo pipefail
cd "$(dirname "$0")/.."

install=false
if [ "${1:-}" = "--install" ]; then
    install=true
fi
fail() {
    echo "check-package: $*" >&2
    exit 1
}

bash scripts/package.sh

version=$(sed -n 's/^project(Notaro VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb="build-package/notaro_${version}-1_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no package $deb"
conffile="/etc/xdg/Brenntal Software/Notaro 5.conf"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
dpkg-deb -e "$deb" "$scratch/control"

echo "== The package =="
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
[ "$(dpkg-deb -f "$deb" Section)" = education ] || fail "section is not education"
[ "$(cat "$scratch/control/conffiles")" = "$conffile" ] || fail "conffiles: $(cat "$scratch/control/conffiles")"
grep -qx "ProductVersion=$version" "$root$conffile" || fail "$conffile does not hold the version $version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6svg6 libgsf-1-114 libcurl4; do
    [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] || fail "Depends lacks $library: $depends"
done
[ -f "$root/usr/share/doc/notaro/Notaro.pdf" ] || fail "no manual in /usr/share/doc/notaro"
[ ! -e "$root/usr/bin/Notaro.pdf" ] || fail "a manual in /usr/bin"

echo "== Validators =="
desktop-file-validate "$root/usr/share/applications/notaro.desktop"
echo "notaro.desktop: desktop-file-validate OK"
appstreamcli validate --no-net "$root/usr/share/metainfo/de.brenntal_software.notaro.metainfo.xml"
# The file type, added to the system's types in a scratch database: *.ntz must be a Notaro file there.
mkdir -p "$scratch/mime/mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$root/usr/share/mime/packages/notaro.xml" "$scratch/mime/mime/packages/"
XDG_DATA_DIRS="$scratch/mime" update-mime-database "$scratch/mime/mime" 2>&1 | tee "$scratch/mime.log"
if [ -s "$scratch/mime.log" ]; then
    fail "update-mime-database complained about notaro.xml"
fi
grep -qx "50:application/x-notaro:\*.ntz" "$scratch/mime/mime/globs2" || fail "*.ntz is not application/x-notaro"
echo "notaro.xml: *.ntz is application/x-notaro"

echo "== lintian =="
lintian --fail-on error --display-info --tag-display-limit 0 "$deb"
echo "lintian: no errors; overridden, as lintian misreads the conffile's name (packaging/lintian-overrides):"
grep -v '^#' packaging/lintian-overrides

echo "== The extracted programs =="
bin="$root/usr/bin"
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
"${no_display[@]}" "$bin/notaro" --help | head -n 1
# The extracted folder stands in for /etc/xdg, which the installed program reads.
shown=$("${no_display[@]}" XDG_CONFIG_DIRS="$root/etc/xdg" "$bin/notaro" --version)
[ "$shown" = "Notaro $version" ] || fail "notaro --version printed '$shown'"
echo "$shown"
"$bin/notaro-tool" sample "$scratch/schule.ntz" --classes 3 --pupils 4 --courses 5 --password Geheim
"$bin/notaro-tool" info "$scratch/schule.ntz" | tee "$scratch/info.txt"
grep -q '^Klassen: *3$' "$scratch/info.txt" || fail "notaro-tool info does not count 3 classes"
[ "$("$bin/notaro-tool" check "$scratch/schule.ntz")" = OK ] || fail "notaro-tool check failed"

if ! $install; then
    exit 0
fi

echo "== Installed with apt-get =="
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get install -y -q "./$deb"
shown=$("${no_display[@]}" env -u XDG_CONFIG_DIRS /usr/bin/notaro --version)
[ "$shown" = "Notaro $version" ] || fail "the installed notaro --version printed '$shown'"
echo "$shown"
man -w notaro notaro-tool
dpkg-query -W -f='${Conffiles}\n' notaro | grep -qF " $conffile " || fail "dpkg does not keep $conffile as a conffile"

# What the package installed, without its folders: after removing it only the conffile may be left.
(cd "$root" && find . ! -type d | sed 's/^\.//') >"$scratch/files"
"${sudo_cmd[@]}" apt-get remove -y -q notaro
[ "$(dpkg-query -W -f='${Status}' notaro)" = "deinstall ok config-files" ] || fail "notaro is not removed"
left=()
while IFS= read -r file; do
    if [ -e "$file" ] || [ -L "$file" ]; then
        left+=("$file")
    fi
done <"$scratch/files"
[ "${left[*]}" = "$conffile" ] || fail "after apt-get remove left: ${left[*]}"
echo "removed: only $conffile is left"
"${sudo_cmd[@]}" apt-get purge -y -q notaro
[ ! -e "$conffile" ] || fail "after apt-get purge $conffile is left"
if dpkg-query -W -f='${Status}' notaro 2>/dev/null | grep -q installed; then
    fail "notaro is still known to dpkg after purge"
fi
echo "purged: nothing is left"
