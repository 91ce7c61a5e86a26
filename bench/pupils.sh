#!/usr/bin/env bash
# The pupils view on a 6,000-pupil school under Xvfb: F9 until the list is drawn, and the next pupil until its
# marks, remarks and details are drawn. Prints the medians against their targets.
#
#   bench/pupils.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-15}
exec xvfb-run -a -s "-screen 0 1280x800x24" "$build/bench/pupils_bench" "$runs"
