#!/usr/bin/env bash
# Undo and redo on a 6,000-pupil school (48 classes of 125, 12 courses each) under Xvfb: STEPS marks typed, then
# each undone and redone with the pupil and the cell brought into sight. Prints median, p99 and maximum per step
# against the target of 16 ms.
#
#   bench/undo.sh [BUILD_DIR] [STEPS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
steps=${2:-10000}
exec xvfb-run -a -s "-screen 0 1280x800x24" "$build/bench/undo_bench" "$steps"
