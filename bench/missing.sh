#!/usr/bin/env bash
# The list of missing marks on a 6,000-pupil school (48 classes of 125) with 20,000 marks missing, under Xvfb: F6
# until the list is drawn, and Enter on a mark until the class–subject matrix has drawn the mark's cell with the
# keyboard in it. Prints the medians against their targets.
#
#   bench/missing.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-15}
exec xvfb-run -a -s "-screen 0 1280x800x24" "$build/bench/missing_bench" "$runs"
