#!/usr/bin/env bash
# The test helpers fail loudly: a failure injected inside x11_start is named with its script,
# line, function, command and exit status; a server that ends early, or a wait that runs out,
# says what was waited for; and a server slow to write its display number is waited for.
# Each case runs as a script of its own, as a test would.
# Usage: tst_test_shell.sh
set -Eeuo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=test_shell.sh
source "$here/test_shell.sh"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tst_test_shell.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/early" "$scratch/slow" "$scratch/gone"

# The line of x11_session.sh that holds TEXT, so that the expected messages follow the file.
line_of() {
    local found
    found=$(grep -nF -- "$1" "$here/x11_session.sh" | cut -d: -f1)
    [ "$(wc -w <<<"$found")" -eq 1 ] || test_fail "\"$1\" is not on exactly one line of x11_session.sh: $found"
    printf '%s' "$found"
}
display_file_line=$(line_of ': >"$X11_SESSION_DIR/display"')
no_folder_line=$(line_of 'x11_fail "no scratch folder"')
no_start_line=$(line_of 'x11_fail "Xvfb did not start')

# An Xvfb in PATH that exits at once with 4, and one that writes display 7 only after a while;
# the cases that fail before the server starts have the first, so that they need no real one.
printf '#!/bin/sh\nexit 4\n' >"$scratch/early/Xvfb"
printf '#!/bin/sh\nsleep 0.3\necho 7 >&3\nexec sleep 60\n' >"$scratch/slow/Xvfb"
# A mktemp that names a folder it never made: the display file x11_start writes is missing.
printf '#!/bin/sh\necho %s/gone/none\n' "$scratch" >"$scratch/gone/mktemp"
chmod +x "$scratch/early/Xvfb" "$scratch/slow/Xvfb" "$scratch/gone/mktemp"

failures=0
# case | what the script runs after sourcing x11_session.sh | its exit code | texts its output must hold, ";;"-separated
while IFS='|' read -r name body expected_status texts; do
    [ -n "$name" ] || continue
    mkdir -p "$scratch/$name"
    printf '%s\n' '#!/usr/bin/env bash' 'set -Eeuo pipefail' "source '$here/x11_session.sh'" "$body" \
        >"$scratch/$name/case.sh"
    status=0
    output=$(cd "$scratch/$name" && bash case.sh 2>&1) || status=$?
    problems=()
    [ "$status" = "$expected_status" ] || problems+=("exit code $status, expected $expected_status")
    IFS=$'\x1f' read -r -a wanted <<<"${texts//;;/$'\x1f'}"
    for text in "${wanted[@]}"; do
        [[ $output == *"$text"* ]] || problems+=("no \"$text\"")
    done
    if [ ${#problems[@]} -eq 0 ]; then
        echo "PASS: $name"
    else
        failures=$((failures + 1))
        echo "FAIL: $name: $(printf '%s; ' "${problems[@]}")the output was:"
        sed 's/^/    /' <<<"$output"
    fi
done <<TABLE
missing display file|PATH=$scratch/gone:$scratch/early:\$PATH x11_start|1|FAIL: x11_session.sh line $display_file_line (in x11_start from case.sh line 4): ": > "\$X11_SESSION_DIR/display"" exited with 1
missing scratch folder|PATH=$scratch/early:\$PATH TMPDIR=$scratch/none x11_start|1|x11_session: no scratch folder (x11_session.sh line $no_folder_line, in x11_start);;FAIL: case.sh line 4: "PATH=$scratch/early:\$PATH TMPDIR=$scratch/none x11_start" exited with 1
server ends early|PATH=$scratch/early:\$PATH x11_start|1|waited for Xvfb to write its display number; Xvfb (process ;;) ended first;;FAIL: x11_session.sh line $no_start_line (in x11_start from case.sh line 4): "x11_fail "Xvfb did not start (its log is above)"" exited with 1
server slow to start|PATH=$scratch/slow:\$PATH x11_start; echo "DISPLAY=\$DISPLAY"; x11_stop|0|DISPLAY=:7
wait runs out|wait_until 0.2 "the flag file" test -e flag|1|waited 0.2s for the flag file;;FAIL: case.sh line 4: "wait_until 0.2 "the flag file" test -e flag" exited with 1
TABLE

[ "$failures" -eq 0 ] || test_fail "$failures case(s) of the helpers' failures"
echo "PASS: the helpers name every failure"
