#!/usr/bin/env bash
# Start-up of Notaro until the welcome view is drawn, with a 6,000-pupil file reopened from the kept settings,
# against a bare Qt window started and ended the same way: both under one Xvfb server, alternating, in one run.
# Prints the medians and their ratio.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-15}
if [ -z "${NOTARO_BENCH_IN_XVFB:-}" ]; then
    exec env NOTARO_BENCH_IN_XVFB=1 xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$build" "$runs"
fi
build=$(cd "$build" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/notaro-startup-XXXXXX")
trap 'rm -rf "$work"' EXIT

file="$work/Gesamtschule.ntz"
"$build/app/notaro-tool" sample "$file" --classes 240 --pupils 25 --courses 12 --seed 3 >/dev/null
cat "$file" >/dev/null # into the page cache, as for every later step

# A user who had that file open last time; the installed version for the welcome view.
export XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/etc"
mkdir -p "$XDG_CONFIG_HOME/Brenntal Software" "$XDG_CONFIG_DIRS/Brenntal Software"
printf '[ApplikationsFenster]\nStatusBar.SimpleText=%s\n' "$file" >"$XDG_CONFIG_HOME/Brenntal Software/Notaro 5.conf"
printf '[General]\nProductVersion=5.0.0\n' >"$XDG_CONFIG_DIRS/Brenntal Software/Notaro 5.conf"

now() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
run_ms() {
    local start end
    start=$(now)
    "$@" >/dev/null 2>&1
    end=$(now)
    echo $(((end - start) / 1000))
}

# One of each to warm the caches of libraries and fonts.
run_ms "$build/bench/startup_bare_window" >/dev/null
run_ms "$build/bench/startup_bench" >/dev/null

bare=()
notaro=()
for _ in $(seq "$runs"); do
    bare+=("$(run_ms "$build/bench/startup_bare_window")")
    notaro+=("$(run_ms "$build/bench/startup_bench")")
done
bare_us=$(printf '%s\n' "${bare[@]}" | median)
notaro_us=$(printf '%s\n' "${notaro[@]}" | median)

echo "file_bytes $(stat -c %s "$file")"
echo "pupils 6000"
echo "runs $runs"
printf 'bare_window_ms %.1f\n' "$(echo "$bare_us / 1000" | bc -l)"
printf 'notaro_welcome_ms %.1f\n' "$(echo "$notaro_us / 1000" | bc -l)"
printf 'ratio_notaro_to_bare %.2f\n' "$(echo "$notaro_us / $bare_us" | bc -l)"
