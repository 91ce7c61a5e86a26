#!/usr/bin/env bash
# The subjects view on a 6,000-pupil school (48 classes of 125, 12 courses each) under Xvfb: F10 until the subject
# list and the first subject's marks are drawn, the next subject (taken by all 6,000 pupils) until its marks are
# drawn, and grouping those marks by "Klasse". Prints the medians against their targets.
#
#   bench/subjects.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-15}
exec xvfb-run -a -s "-screen 0 1280x800x24" "$build/bench/subjects_bench" "$runs"
