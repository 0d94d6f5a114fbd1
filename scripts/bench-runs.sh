#!/usr/bin/env bash
# Runs the whole benchmark program several times and prints, for each figure of its table, the
# median and the range over the runs of what was measured and of its ratio, with how many runs
# met the goal: one run's figures move with whatever else the machine is doing.
# Usage: scripts/bench-runs.sh [RUNS] [benchmark options...]   (RUNS: 5 unless given)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
shift || true
scripts/setup.sh --benchmarks --target sinplot_bench build >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for i in $(seq "$runs"); do
    echo "run $i of $runs" >&2
    # the table follows the line that heads it
    QT_QPA_PLATFORM=offscreen build/bench/sinplot_bench "$@" 2>/dev/null |
        sed -n '/^figure /,$p' | grep -v '^figure ' >>"$work/rows.txt"
done

grep -v 'not measured' "$work/rows.txt" | awk -v runs="$runs" '
    {
        # figure, measured and unit, [floor and unit, ratio,] goal, met or MISSED
        line = $0
        if (!match(line, /  +-?[0-9.]+ [A-Za-z]+/)) next
        what = substr(line, 1, RSTART - 1); sub(/ +$/, "", what)
        rest = substr(line, RSTART)
        n = split(rest, f, / +/)
        value = f[2]; unit = f[3]
        ratio = ""
        if (match(rest, /^ +-?[0-9.]+ [A-Za-z]+ +-?[0-9.]+ [A-Za-z]+ +-?[0-9.]+/)) ratio = f[6]
        outcome = f[n]
        # a figure with a goal names it ("<= 17 B") before its outcome
        goal = ""
        if (match(rest, /(no peak \()?<=.*[^ ] +(met|MISSED)$/)) { goal = substr(rest, RSTART, RLENGTH); sub(/ +(met|MISSED)$/, "", goal) }
        if (!(what in order)) { order[what] = ++rows; names[rows] = what; units[what] = unit; goals_text[what] = goal }
        values[what] = values[what] " " value
        if (ratio != "") ratios[what] = ratios[what] " " ratio
        if (goal != "" && outcome == "met") met[what]++
        if (goal != "") goals[what]++
    }
    function stats(list,   v, n, i, j, t) {
        n = split(list, v, " ")
        if (n == 0) return ""
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
        return sprintf("%.3f (%.3f-%.3f)", (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2, v[1], v[n])
    }
    END {
        printf "%-58s %-30s %-24s %-22s %s\n", "figure (median of " runs " runs, range)", "measured", "ratio", "goal", "met in"
        for (r = 1; r <= rows; r++) {
            w = names[r]
            printf "%-58s %-30s %-24s %-22s %s\n", w, stats(values[w]) " " units[w], stats(ratios[w]), goals_text[w],
                   (w in goals) ? sprintf("%d of %d runs", met[w] + 0, goals[w]) : ""
        }
    }'
