#!/usr/bin/env bash
# List export of 20,000 rows x 16 columns to xls and HTML, against LibreOffice converting the same table from
# CSV to xls, in one run. Needs LibreOffice (Debian: libreoffice-calc-nogui) for the yardstick.
#
#   bench/export.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/notaro-export-XXXXXX")
trap 'rm -rf "$work"' EXIT

result=$("$build/bench/export_bench" "$work" "$runs" "$work/liste.csv")
echo "$result"
xls_s=$(echo "$result" | awk '/^xls_s/ {print $2}')

if ! command -v libreoffice >/dev/null; then
    echo "libreoffice fehlt: kein Vergleich"
    exit 0
fi
profile="$work/lo-profile"
lo() {
    libreoffice -env:UserInstallation="file://$profile" --headless --infilter="CSV:44,34,76,1" \
        --convert-to xls --outdir "$work/lo" "$work/liste.csv" >/dev/null 2>&1
}
lo # the first start sets up the profile; not counted
times=()
for _ in $(seq "$runs"); do
    start=$(date +%s.%N)
    lo
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc -l)")
done
lo_s=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}')
printf 'libreoffice_csv_to_xls_s %.3f\n' "$lo_s"
printf 'ratio_libreoffice_to_ours %.1f\n' "$(echo "$lo_s / $xls_s" | bc -l)"
