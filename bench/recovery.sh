#!/usr/bin/env bash
# The interface thread while marks are entered at 10 a second with crash recovery on, on a school of PUPILS pupils
# (classes of 125 pupils, 12 courses each; 6,000 unless given): the serialisation of each copy, the longest pause
# of the event loop against the same typing without recovery, and the copies written per minute of non-stop
# typing. Targets: every pause under 16 ms at 6,000 pupils and under 100 ms at 30,000; at least six copies a
# minute.
#
#   bench/recovery.sh [BUILD_DIR] [SECONDS] [PUPILS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-30}
pupils=${3:-6000}
work=$(mktemp -d "${TMPDIR:-/tmp}/notaro-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/app/notaro-tool" sample "$work/schule.ntz" --classes $(((pupils + 124) / 125)) --pupils 125 --courses 12 >/dev/null
echo "file_bytes $(stat -c %s "$work/schule.ntz")"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/bench/recovery_bench" "$work/schule.ntz" "$seconds"
