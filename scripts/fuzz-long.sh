#!/usr/bin/env bash
# A long libFuzzer run of one target in the sanitized tree, on several cores. New inputs go to
# a folder outside the repository; findings are written there as crash-*, leak-* or timeout-*.
# The run lasts its whole time on every core it was given: libFuzzer's fork mode starts a new
# fuzzing process for each that ends, a finding's included.
# Usage: scripts/fuzz-long.sh parse_number|axis_labels|chart_paint [seconds] [processes] [folder]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
target=${1:?target: parse_number, axis_labels or chart_paint}
seconds=${2:-3600}
processes=${3:-$(nproc)}
folder=${4:-${TMPDIR:-/tmp}/sinplot-fuzz-$target}

cmake --preset asan >/dev/null
cmake --build --preset asan --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "${target}_fuzzer"

declare -A max_len=([parse_number]=420 [axis_labels]=64 [chart_paint]=600)
options=(-max_total_time="$seconds" -max_len="${max_len[$target]}" -timeout=10 -rss_limit_mb=4096
         -print_final_stats=1 -artifact_prefix="$folder/" -fork="$processes" -ignore_crashes=1)
[ -f "fuzz/$target/$target.dict" ] && options+=(-dict="$root/fuzz/$target/$target.dict")

mkdir -p "$folder/corpus"
cd "$folder"
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
    LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp" \
    "$root/build-asan/fuzz/$target/${target}_fuzzer" "${options[@]}" corpus "$root/fuzz/$target/corpus"
