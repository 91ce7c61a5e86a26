#!/usr/bin/env bash
# The interface thread while marks are entered at 10 a second with crash recovery on, on a 6,000-pupil school
# (48 classes of 125 pupils, 12 courses each): the serialisation of each copy and the longest pause of the event
# loop, against the same typing without recovery. Target: every pause under 16 ms.
#
#   bench/recovery.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-30}
work=$(mktemp -d "${TMPDIR:-/tmp}/notaro-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/app/notaro-tool" sample "$work/schule.ntz" --classes 48 --pupils 125 --courses 12 >/dev/null
echo "file_bytes $(stat -c %s "$work/schule.ntz")"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/bench/recovery_bench" "$work/schule.ntz" "$seconds"
