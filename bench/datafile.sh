#!/usr/bin/env bash
# Load and save of a big school (default: 100,000 pupils with 15 courses each) against `cp` of the same file,
# in one run on one machine. Prints medians and ratios, and the peak memory of one load and save.
#
#   bench/datafile.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/notaro-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

file="$work/gross.ntz"
"$build/app/notaro-tool" sample "$file" --classes 4000 --pupils 25 --courses 15 --seed 1 >/dev/null
size=$(stat -c %s "$file")
cat "$file" >/dev/null # into the page cache, as for every later step

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

cp_times=()
for _ in $(seq "$runs"); do
    start=$(date +%s.%N)
    cp "$file" "$work/kopie.ntz"
    end=$(date +%s.%N)
    cp_times+=("$(echo "$end - $start" | bc -l)")
    rm -f "$work/kopie.ntz"
done
cp_s=$(printf '%s\n' "${cp_times[@]}" | median)

echo "file_bytes $size"
echo "cp_s $(printf '%.3f' "$cp_s")"
result=$("$build/bench/datafile_bench" "$file" "$work" "$runs")
echo "$result"
load_s=$(echo "$result" | awk '/^load_s/ {print $2}')
write_s=$(echo "$result" | awk '/^write_s/ {print $2}')
save_s=$(echo "$result" | awk '/^save_s/ {print $2}')
printf 'ratio_load_plus_write_to_cp %.2f\n' "$(echo "($load_s + $write_s) / $cp_s" | bc -l)"
printf 'ratio_load_plus_save_to_cp %.2f\n' "$(echo "($load_s + $save_s) / $cp_s" | bc -l)"

peak_kb=$( { /usr/bin/time -f '%M' "$build/app/notaro-tool" resave "$file" "$work/neu.ntz" >/dev/null; } 2>&1 | tail -1)
printf 'peak_rss_bytes %d\n' "$((peak_kb * 1024))"
printf 'ratio_peak_memory_to_file %.2f\n' "$(echo "$peak_kb * 1024 / $size" | bc -l)"
