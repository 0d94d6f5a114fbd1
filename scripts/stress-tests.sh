#!/usr/bin/env bash
# Runs the chosen tests again and again, on a machine made busy the way other builds load a CI
# machine, on one left quiet the way an idle CI machine runs them, or both, here or on another
# Debian release in its chroot (scripts/test-release.sh). The load is one busy loop on every
# core this script may run on (nproc follows the CPU affinity, so `taskset -c 0-3
# scripts/stress-tests.sh` loads four), started for the busy rounds alone and ended by their
# process ids when they end, however they end. Each set of rounds ends with a table of the
# failures by test, each with the first lines of its output, and of the skipped runs (which
# prove nothing), each with its reason; every failed run's whole output is kept in the log
# folder. The end lists the failed and skipped runs of every set of rounds.
# Usage: scripts/stress-tests.sh [--load busy|quiet|both] [--on here|RELEASE[:ARCH]]... [ROUNDS] [LABELS]
#   --load   busy: every core busy (the default); quiet: nothing started beside the tests (the
#            machine's load average is shown before and after); both: the quiet rounds, then
#            the busy ones
#   --on     where: here (the default) on the build in STRESS_BUILD, or in a chroot of that
#            release, on a fresh build of the committed tree; given more than once, one after
#            the other, so that one never loads the machine another runs quiet on
#   ROUNDS   how many times to run the tests in each set (default 200)
#   LABELS   a ctest label expression (default desktop, the tests that need a display)
# STRESS_BUILD is the build folder (default build), CTEST_PARALLEL_LEVEL the tests run side by
# side (default 5), STRESS_LOGS where the outputs go (default a new folder under TMPDIR),
# STRESS_OUTPUT_LINES how much of a failed run's output the table shows (default 9; 0 for all,
# which the chroot runs use, as their log folder goes with their tree).
# Exits 1 if any test failed.
set -Eeuo pipefail
trap 'echo "FAIL: stress-tests.sh line $LINENO: \"$BASH_COMMAND\" exited with $?" >&2' ERR
cd "$(dirname "$0")/.."

usage() {
    echo "usage: scripts/stress-tests.sh [--load busy|quiet|both] [--on here|RELEASE[:ARCH]]... [ROUNDS] [LABELS]" >&2
    exit 2
}
load=busy
targets=()
while [ $# -gt 0 ]; do
    case $1 in
    --load)
        [ $# -ge 2 ] || usage
        case $2 in busy | quiet | both) load=$2 ;; *) usage ;; esac
        shift 2
        ;;
    --on)
        [ $# -ge 2 ] && [ -n "$2" ] || usage
        targets+=("$2")
        shift 2
        ;;
    --*) usage ;;
    *) break ;;
    esac
done
[ $# -le 2 ] || usage
rounds=${1:-200}
labels=${2:-desktop}
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "ROUNDS must be a positive number, not \"$rounds\"" >&2; exit 2; }
[ ${#targets[@]} -gt 0 ] || targets=(here)
sets=("$load")
[ "$load" = both ] && sets=(quiet busy)
build=${STRESS_BUILD:-build}
parallel=${CTEST_PARALLEL_LEVEL:-5}
output_lines=${STRESS_OUTPUT_LINES:-9}
[[ $output_lines =~ ^[0-9]+$ ]] || { echo "STRESS_OUTPUT_LINES must be a number, not \"$output_lines\"" >&2; exit 2; }
for target in "${targets[@]}"; do
    if [ "$target" = here ] && [ ! -f "$build/CTestTestfile.cmake" ]; then
        echo "no tests in $build: build it first (scripts/setup.sh --tests $build)" >&2
        exit 2
    fi
done
logs=${STRESS_LOGS:-$(mktemp -d "${TMPDIR:-/tmp}/stress-tests.XXXXXX")}
mkdir -p "$logs"
logs=$(cd "$logs" && pwd)
# One line per set of rounds, wherever it ran: what the end lists.
summary=()

loops=()
ctest_pid=
# Ends the busy loops, and a round cut short (ctest ends the tests it runs).
stop_loops() {
    local pid
    if [ -n "$ctest_pid" ]; then
        kill "$ctest_pid" 2>/dev/null || true
        wait "$ctest_pid" 2>/dev/null || true
        ctest_pid=
    fi
    for pid in "${loops[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${loops[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    loops=()
}
start_loops() {
    local i
    for ((i = 0; i < cores; i++)); do
        bash -c 'while :; do :; done' &
        loops+=("$!")
    done
    echo "load: $cores busy loops (processes ${loops[*]})"
}
cores=$(nproc)
system=$( (. /etc/os-release && echo "${PRETTY_NAME:-$ID}") 2>/dev/null || uname -s)
load_average() { cut -d' ' -f1 /proc/loadavg; }

# The table of a set's rounds so far; returns 1 if any test failed.
report() {
    local ran=$1 elapsed=$(($(date +%s) - set_start)) total how skips
    total=$(wc -l <"$failures")
    skips=$(wc -l <"$skipped")
    how="under $cores busy loops"
    [ "$kind" = quiet ] && how="quiet, load average $set_load before, $(load_average) after"
    summary+=("$kind rounds on $system: $ran of \"$labels\" ($how) in $((elapsed / 60)) min $((elapsed % 60)) s: $total failed runs, $skips skipped")
    echo
    echo "==== ${summary[-1]}"
    # a skipped run proves nothing: which, how often, and the first reason each gave
    if [ "$skips" -gt 0 ]; then
        echo
        printf '%-28s %8s  %s\n' SKIPPED RUNS "FIRST REASON"
        awk '{ count[$2]++; if (!($2 in why)) { why[$2] = $0; sub(/^[^ ]+ [^ ]+ ?/, "", why[$2]) } }
            END { for (t in count) printf "%-28s %8d  %s\n", t, count[t], why[t] }' "$skipped" | sort
    fi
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
        if [ "$output_lines" -eq 0 ]; then sed 's/^/    /' "$out"; else sed -n "1,${output_lines}p" "$out" | sed 's/^/    /'; fi
    done <"$failures"
    return 1
}

# The line in which a skipped test of the last round said why, from ctest's log of that round.
skip_reason() {
    local last=$build/Testing/Temporary/LastTest.log
    [ -f "$last" ] || return 0
    awk -v test="$1" '
        $0 ~ "^[0-9]+/[0-9]+ Test: " && $3 == test { found = 1; next }
        found && /^Output:/ { on = 1; next }
        on && /^<end of output>/ { exit }
        on && /SKIP/ { print; exit }' "$last"
}

# ROUNDS rounds of the tests in the build here, quiet or under load.
run_set() {
    kind=$1
    local set_logs=$logs/$kind round log status failed ran round_start name skips
    mkdir -p "$set_logs"
    # One line per failed run: round, test, seconds, and the log of its output.
    failures=$set_logs/failures
    : >"$failures"
    # One line per skipped run: round, test, and the reason it gave.
    skipped=$set_logs/skipped
    : >"$skipped"
    set_load=$(load_average)
    set_start=$(date +%s)
    round=1
    # Stopped early, it still says what the rounds so far found.
    trap 'stop_loops; report "$((round - 1))" || true; exit 130' INT
    trap 'stop_loops; report "$((round - 1))" || true; exit 143' TERM
    echo "==== $kind rounds on $system: $rounds of \"$labels\", $parallel at once; outputs in $set_logs"
    [ "$kind" = busy ] && start_loops
    for ((round = 1; round <= rounds; round++)); do
        log=$set_logs/round-$round.log
        round_start=$(date +%s)
        status=0
        # in the background, so that a signal is acted on at once, not after the round
        (cd "$build" && exec ctest -L "$labels" --parallel "$parallel" --output-on-failure --timeout 600) \
            >"$log" 2>&1 &
        ctest_pid=$!
        wait "$ctest_pid" || status=$?
        ctest_pid=
        # ctest's "N/M Test #K: NAME ....***Failed  0.05 sec" lines, each followed by that
        # test's output up to the next result line
        awk -v round="$round" -v logs="$set_logs" -v list="$failures" '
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
        # ctest shows no output of a skipped test; its log of the round holds the reason
        skips=0
        while read -r name; do
            skips=$((skips + 1))
            printf '%s %s %s\n' "$round" "$name" "$(skip_reason "$name")" >>"$skipped"
        done < <(sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .*\*\*\*Skipped.*/\1/p' "$log")
        if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
            echo "round $round: ctest exited with $status without a failed test; its output:" >&2
            cat "$log" >&2
            exit 1
        fi
        ran=$(sed -n 's/^[0-9]*% tests passed, [0-9]* tests failed out of \([0-9]*\)$/\1/p' "$log")
        [ -n "$ran" ] || { echo "round $round: no test ran for labels \"$labels\"; ctest said:" >&2; cat "$log" >&2; exit 1; }
        echo "round $round/$rounds ($kind): $ran tests, $failed failed, $skips skipped, $(($(date +%s) - round_start)) s"
        [ "$failed" -eq 0 ] && rm -f "$log"
    done
    stop_loops
    trap - INT TERM
    report "$rounds" || failed_any=1
}

# The same sets in a chroot of RELEASE[:ARCH], on a fresh build of the committed tree, with
# every failed run's whole output in what it prints (kept here in the log folder).
run_in_chroot() {
    local release=${1%%:*} arch=() status=0 log
    [[ $1 == *:* ]] && arch=("${1#*:}")
    log=$logs/${1/:/-}.log
    echo "==== on $1 in its chroot: the committed tree ($(git rev-parse --short HEAD)) built, then the rounds"
    scripts/test-release.sh "$release" "${arch[@]}" -- bash -c '
        scripts/setup.sh --tests build >build-setup.log 2>&1 || { tail -n 40 build-setup.log; exit 1; }
        exec env STRESS_OUTPUT_LINES=0 scripts/stress-tests.sh "$@"' stress-tests \
        --load "$load" "$rounds" "$labels" 2>&1 | tee "$log" || status=$?
    local line ended=0
    while IFS= read -r line; do
        summary+=("${line#==== }")
        ended=1
    done < <(grep -E '^==== .* rounds on .*: [0-9]+ failed runs, [0-9]+ skipped$' "$log" || true)
    [ "$ended" -eq 1 ] || summary+=("$1: no set of rounds ended (exit code $status); its output is in $log")
    [ "$status" -eq 0 ] || failed_any=1
}

trap stop_loops EXIT
failed_any=0
for target in "${targets[@]}"; do
    if [ "$target" = here ]; then
        build=$(cd "$build" && pwd)
        for kind in "${sets[@]}"; do
            run_set "$kind"
        done
    else
        run_in_chroot "$target"
    fi
done
if [ "${#targets[@]}" -gt 1 ] || [ "${#sets[@]}" -gt 1 ]; then
    echo
    echo "==== every set of rounds (outputs in $logs):"
    printf '  %s\n' "${summary[@]}"
fi
exit "$failed_any"
