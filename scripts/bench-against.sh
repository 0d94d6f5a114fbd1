#!/usr/bin/env bash
# Compares figures with those of an earlier commit: builds the commit (with this tree's
# bench_repaint.cpp, so both run the same repaint benchmarks) in a temporary folder with the
# same flags, then runs the two benchmark programs in turns, so that whatever else the machine
# does falls on both alike. Prints, for each benchmark, the median and the range of both
# builds' times over the rounds, and the median and the range of the round-by-round ratios.
# Usage: scripts/bench-against.sh COMMIT [ROUNDS] [FILTER]
#   ROUNDS: 5 unless given; FILTER: a --benchmark_filter, the figures users feel unless given
#   BENCH_CPUS: cores to pin the benchmark programs to (taskset -c), none unless given
set -Eeuo pipefail
cd "$(dirname "$0")/.."
commit=${1:?usage: scripts/bench-against.sh COMMIT [ROUNDS] [FILTER]}
rounds=${2:-5}
filter=${3:-'^(Interaction/(scroll|zoom)|Repaint/empty/startup|Repaint/empty-relayout/startup|Repaint/full/1000)$'}
pin=()
[ -n "${BENCH_CPUS:-}" ] && pin=(taskset -c "$BENCH_CPUS")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git archive "$commit" | tar -x -C "$work"
cp bench/bench_repaint.cpp "$work/bench/"
(cd "$work" && scripts/setup.sh --benchmarks --target sinplot_bench build) >"$work/build.log" 2>&1 \
    || { cat "$work/build.log"; exit 1; }
scripts/setup.sh --benchmarks --target sinplot_bench build >/dev/null

export QT_QPA_PLATFORM=offscreen
# one line per benchmark: name, time per iteration in microseconds
times() {
    "${pin[@]}" "$1" --benchmark_filter="$filter" 2>/dev/null | sed 's/\x1b\[[0-9;]*m//g' | awk '
        $3 ~ /^(ns|us|ms|s)$/ && $2 ~ /^[0-9.]+$/ {
            scale = ($3 == "ns") ? 1e-3 : ($3 == "us") ? 1 : ($3 == "ms") ? 1e3 : 1e6
            printf "%s %.3f\n", $1, $2 * scale
        }'
}
for i in $(seq "$rounds"); do
    echo "round $i of $rounds" >&2
    times "$work/build/bench/sinplot_bench" | sed 's/^/reference /' >>"$work/rows.txt"
    times build/bench/sinplot_bench | sed 's/^/this /' >>"$work/rows.txt"
done

echo "in turns against $commit, $rounds rounds: median (range), us"
awk '
    { t[$1, $2] = t[$1, $2] " " $3; if ($1 == "this" && !($2 in seen)) { seen[$2] = 1; names[++n] = $2 } }
    function sorted(list, v,   k, i, j, x) {
        k = split(list, v, " ")
        for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (v[j] + 0 < v[i] + 0) { x = v[i]; v[i] = v[j]; v[j] = x }
        return k
    }
    function stats(list,   v, k) {
        k = sorted(list, v)
        if (k == 0) return "-"
        return sprintf("%.1f (%.1f-%.1f)", (k % 2) ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2, v[1], v[k])
    }
    function ratios(a, b,   x, y, k, i, out) {
        k = split(a, x, " "); split(b, y, " ")
        for (i = 1; i <= k; i++) if (y[i] > 0) out = out " " x[i] / y[i]
        k = sorted(out, x)
        if (k == 0) return "-"
        return sprintf("%.3f (%.3f-%.3f)", (k % 2) ? x[(k + 1) / 2] : (x[k / 2] + x[k / 2 + 1]) / 2, x[1], x[k])
    }
    END {
        printf "%-34s %-26s %-26s %s\n", "benchmark", "reference", "this tree", "ratio"
        for (r = 1; r <= n; r++)
            printf "%-34s %-26s %-26s %s\n", names[r], stats(t["reference", names[r]]), stats(t["this", names[r]]),
                   ratios(t["this", names[r]], t["reference", names[r]])
    }' "$work/rows.txt"
