#!/usr/bin/env bash
# Runs the chosen tests again and again on a machine made busy, the way other builds load a CI
# machine: one busy loop on every core this script may run on (nproc follows the CPU
# affinity, so `taskset -c 0-3 scripts/stress-tests.sh` loads four), started and ended here by
# their process ids. Ends with a table of the failures by test, each with the first lines of
# its output; every failed run's whole output is kept in the log folder.
# Usage: scripts/stress-tests.sh [ROUNDS] [LABELS]
#   ROUNDS   how many times to run the tests (default 200)
#   LABELS   a ctest label expression (default desktop, the tests that need a display)
# STRESS_BUILD is the build folder (default build), CTEST_PARALLEL_LEVEL the tests run side by
# side (default 5), STRESS_LOGS where the outputs go (default a new folder under TMPDIR).
# Exits 1 if any test failed.
set -Eeuo pipefail
trap 'echo "FAIL: stress-tests.sh line $LINENO: \"$BASH_COMMAND\" exited with $?" >&2' ERR
cd "$(dirname "$0")/.."

rounds=${1:-200}
labels=${2:-desktop}
build=${STRESS_BUILD:-build}
parallel=${CTEST_PARALLEL_LEVEL:-5}
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "ROUNDS must be a positive number, not \"$rounds\"" >&2; exit 2; }
[ -f "$build/CTestTestfile.cmake" ] || { echo "no tests in $build: build it first (scripts/setup.sh --tests $build)" >&2; exit 2; }
build=$(cd "$build" && pwd)
logs=${STRESS_LOGS:-$(mktemp -d "${TMPDIR:-/tmp}/stress-tests.XXXXXX")}
mkdir -p "$logs"

loops=()
stop_loops() {
    local pid
    for pid in "${loops[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${loops[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    loops=()
}
cores=$(nproc)
# The table of ROUNDS rounds: returns 1 if any test failed.
report() {
    local ran=$1 elapsed=$(($(date +%s) - start)) total
    total=$(wc -l <"$failures")
    echo
    echo "$ran rounds of \"$labels\" under $cores busy loops in $((elapsed / 60)) min $((elapsed % 60)) s: $total failed runs"
    [ "$total" -eq 0 ] && return 0
    echo
    printf '%-28s %8s  %s\n' TEST FAILURES ROUNDS
    awk '{ count[$2]++; rounds[$2] = rounds[$2] (rounds[$2] == "" ? "" : ",") $1 }
        END { for (t in count) printf "%-28s %8d  %s\n", t, count[t], rounds[t] }' "$failures" | sort
    echo
    local round name seconds out
    while read -r round name seconds out; do
        echo "== $name, round $round, after $seconds s ($out):"
        # the result line, then the first lines the test wrote
        sed -n '1,9p' "$out" | sed 's/^/    /'
    done <"$failures"
    return 1
}

# One line per failed run: round, test, seconds, and the log of its output.
failures=$logs/failures
: >"$failures"
start=$(date +%s)
round=1
trap stop_loops EXIT
# Stopped early, it still says what the rounds so far found.
trap 'stop_loops; report "$((round - 1))" || true; exit 130' INT
trap 'stop_loops; report "$((round - 1))" || true; exit 143' TERM

for ((i = 0; i < cores; i++)); do
    bash -c 'while :; do :; done' &
    loops+=("$!")
done
echo "load: $cores busy loops (processes ${loops[*]}); outputs in $logs"

for ((round = 1; round <= rounds; round++)); do
    log=$logs/round-$round.log
    round_start=$(date +%s)
    status=0
    (cd "$build" && ctest -L "$labels" --parallel "$parallel" --output-on-failure --timeout 600) >"$log" 2>&1 ||
        status=$?
    # ctest's "N/M Test #K: NAME ....***Failed  0.05 sec" lines, each followed by that
    # test's output up to the next result line
    awk -v round="$round" -v logs="$logs" -v list="$failures" '
        function finish() { if (out != "") close(out); out = "" }
        /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
            finish()
            if ($0 ~ /\*\*\*/ && $0 !~ /Skipped/) {
                name = $0; sub(/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /, "", name); sub(/ .*/, "", name)
                seconds = $0; sub(/ sec$/, "", seconds); sub(/.* /, "", seconds)
                out = logs "/round-" round "-" name ".log"
                printf "%s %s %s %s\n", round, name, seconds, out >> list
                print $0 > out
            }
            next
        }
        /^[0-9]+% tests passed/ { finish(); next }
        /^ +Start +[0-9]+: / { next }
        out != "" { print > out }
        END { finish() }' "$log"
    failed=$(awk -v round="$round" '$1 == round' "$failures" | wc -l)
    if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
        echo "round $round: ctest exited with $status without a failed test; its output:" >&2
        cat "$log" >&2
        exit 1
    fi
    ran=$(sed -n 's/^[0-9]*% tests passed, [0-9]* tests failed out of \([0-9]*\)$/\1/p' "$log")
    [ -n "$ran" ] || { echo "round $round: no test ran for labels \"$labels\"; ctest said:" >&2; cat "$log" >&2; exit 1; }
    echo "round $round/$rounds: $ran tests, $failed failed, $(($(date +%s) - round_start)) s"
    [ "$failed" -eq 0 ] && rm -f "$log"
done
stop_loops
report "$rounds" || exit 1
