#!/usr/bin/env bash
# The classes view on a 6,000-pupil school (48 classes of 125) under Xvfb: F8 until the class list is drawn, the
# next class, the next subject and the next pupil of a class until drawn. Prints the medians against their
# targets.
#
#   bench/classes.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-15}
exec xvfb-run -a -s "-screen 0 1280x800x24" "$build/bench/classes_bench" "$runs"
