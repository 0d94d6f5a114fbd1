#!/usr/bin/env bash
# Compares the repaint with that of an earlier commit: builds the commit (with this tree's
# bench_repaint.cpp, so both run the same benchmarks) in a temporary folder with the same
# flags, then runs the two benchmark programs in turns, each run of this tree reading the
# times of the run of the other just before it. Prints each run's comparison rows, then the
# median and the range of each row's ratio over the runs.
# Usage: scripts/bench-against.sh COMMIT [RUNS]   (RUNS: 5 unless given)
set -euo pipefail
cd "$(dirname "$0")/.."
commit=${1:?usage: scripts/bench-against.sh COMMIT [RUNS]}
runs=${2:-5}
filter='Repaint/(empty|full)'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git archive "$commit" | tar -x -C "$work"
cp bench/bench_repaint.cpp "$work/bench/"
(cd "$work" && scripts/setup.sh --benchmarks --target sinplot_bench build) >"$work/build.log" 2>&1 \
    || { cat "$work/build.log"; exit 1; }
scripts/setup.sh --benchmarks --target sinplot_bench build >/dev/null

export QT_QPA_PLATFORM=offscreen
for i in $(seq "$runs"); do
    "$work/build/bench/sinplot_bench" --benchmark_filter="$filter" \
        --benchmark_out="$work/reference.json" --benchmark_out_format=json >/dev/null 2>&1
    build/bench/sinplot_bench --benchmark_filter="$filter" --reference="$work/reference.json" 2>/dev/null \
        | grep -E '^(figure|repaint|layout)' | grep -v 'not measured' | tee -a "$work/rows.txt"
    echo
done

# every row's measured, floor and ratio columns: median and range over the runs
echo "median and range of each ratio over $runs runs:"
grep -v '^figure' "$work/rows.txt" | awk '
    match($0, /  +[0-9.]+ ms +[0-9.]+ ms +[0-9.]+/) {
        what = substr($0, 1, RSTART - 1); sub(/ +$/, "", what)
        n = split(substr($0, RSTART, RLENGTH), f, / +/)
        ratios[what] = ratios[what] " " f[n]
        ms[what] = ms[what] " " f[2]
        floor[what] = floor[what] " " f[4]
        if (!(what in order)) { order[what] = ++rows; names[rows] = what }
    }
    function stats(list,   v, n, i, j, t) {
        n = split(list, v, " ")
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
        return sprintf("%.3f (%.3f ... %.3f)", (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2, v[1], v[n])
    }
    END {
        printf "%-60s %-28s %-28s %s\n", "", "measured, ms", "floor or reference, ms", "ratio"
        for (r = 1; r <= rows; r++)
            printf "%-60s %-28s %-28s %s\n", names[r], stats(ms[names[r]]), stats(floor[names[r]]), stats(ratios[names[r]])
    }'
