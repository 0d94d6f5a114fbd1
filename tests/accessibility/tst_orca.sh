#!/usr/bin/env bash
# The program as a blind user hears it: the screen reader Orca itself, without a voice and with
# its debug log on (each "SPEECH OUTPUT:" line is what would have been spoken), while the
# keys and the mouse are used as such a user uses them: Tab through the seven fields and the
# buttons, the axes marked, a refused build, a good one, a zoom, a scroll and an undo; a key
# at a time, each one's outcome heard before the next. Each step is a row of the table below:
# what is done, and what must be heard after it. Orca's own
# words (roles, "selected") are in English, its C locale; the program's are in the locale the
# test runs under. Run by atspi_session.sh.
# Usage: tst_orca.sh SINPLOT
set -Eeuo pipefail
sinplot=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../e2e/x11_session.sh
source "$here/../e2e/x11_session.sh"
source "$here/../e2e/test_locale.sh"

for tool in orca xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup.sh --tests installs it)"; exit 77; }
done
test_locale_begin
N() { test_locale_number "$1"; }

app_pid=
orca_pid=
work=$(mktemp -d "${TMPDIR:-/tmp}/tst_orca.XXXXXX")
Ended() { ! kill -0 "$1" 2>/dev/null; }
cleanup() {
    local pid
    for pid in "$app_pid" "$orca_pid"; do
        [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || continue
        kill "$pid" 2>/dev/null || true
        # a screen reader may linger over its goodbye: a bounded wait, then the end
        wait_until 5 "process $pid to end" Ended "$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    [ -n "${TST_ORCA_KEEP:-}" ] && { echo "kept $work"; return; }
    rm -rf "$work"
}
trap cleanup EXIT

# What Orca said so far, one utterance a line.
Spoken() {
    [ -f "$work/orca.log" ] || return 0
    sed -n "s/^.*SPEECH OUTPUT: '//p" "$work/orca.log" | sed -E "s/' ?(\{.*|ACSS.*)?[[:space:]]*$//"
}
SpokenCount() { Spoken | grep -c '' || true; }
# What it said since the step began ($step_start utterances before it), and since the step's
# last key ($since before it).
Heard() { Spoken | tail -n +$((step_start + 1)); }
HeardSince() { Spoken | tail -n +$((since + 1)); }
Abort() {
    echo "FAIL: $*"
    echo "what Orca said in this step:"
    Heard | sed 's/^/    /'
    # what Orca could have read: the program's accessible tree, where the system's Python can read it
    local python
    for python in python3 /usr/bin/python3; do
        command -v "$python" >/dev/null && "$python" -c 'import dbus' 2>/dev/null || continue
        if "$python" "$here/read_accessible_tree.py" sinplot >"$work/tree" 2>&1; then
            echo "the program's accessible tree (depth|role|name|description|text):"
            sed 's/^/    /' "$work/tree"
        fi
        break
    done
    [ -s "$work/program.log" ] && { echo "the program's output:"; grep -v keyEventError "$work/program.log" | tail -n 20; }
    [ -s "$work/orca.out" ] && { echo "Orca's output:"; tail -n 40 "$work/orca.out"; }
    exit 1
}

# ---- Orca with no voice, debug log on, settings and data in the scratch folder ----
# Its speech stays on, as some of what it says (an announcement among them) it says only while
# speech is on, but it has no voice: the speech server's address is a socket that does not
# exist, and the program that would start one at that address does not exist either, so every
# utterance goes to the debug log alone.
mkdir -p "$work/prefs" "$work/config" "$work/data" "$work/cache"
orca_help=$(orca --help 2>&1 || true)
orca_options=()
[[ $orca_help == *--user-prefs* ]] && orca_options+=(--user-prefs "$work/prefs")
(
    export LC_ALL=C.UTF-8 LANG=C.UTF-8 GSETTINGS_BACKEND=keyfile
    export SPEECHD_ADDRESS=unix_socket:$work/no-speech-server SPEECHD_CMD=$work/no-speech-server-program
    export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
    unset LANGUAGE
    # the launcher is a script of the system's Python, which runs it
    launcher=$(command -v orca)
    interpreter=$(sed -n '1s/^#! *//p' "$launcher")
    exec ${interpreter:-python3} "$here/run_orca.py" "$launcher" "$work/orca.log" "${orca_options[@]}"
) >"$work/orca.out" 2>&1 &
orca_pid=$!
OrcaStarted() {
    [ -f "$work/orca.log" ] &&
        grep -c "ORCA: Startup complete\|ORCA: Starting registry\|ORCA: Starting Atspi main event loop" "$work/orca.log" >/dev/null
}
if ! wait_until --while "$orca_pid" Orca "$X11_TIMEOUT" "Orca to start (its debug log to say so)" OrcaStarted; then
    # Orca runs once per user, and another one (a user's own screen reader) is never replaced
    if grep -c "already running" "$work/orca.out" >/dev/null; then
        echo "SKIP: another Orca runs for this user, and Orca runs once per user: $(head -n 1 "$work/orca.out")"
        exit 77
    fi
    cat "$work/orca.out"
    [ -f "$work/orca.log" ] && tail -n 20 "$work/orca.log"
    exit 1
fi

"$sinplot" >"$work/program.log" 2>&1 &
app_pid=$!
step_start=0
window=$(x11_find_window "График функции." 30) || Abort "no window \"График функции.\" within 30 s"

# Waits until Orca has said, since the step's last key, an utterance holding TEXT, or (with
# --starting) one that starts with it.
HeardText() { local all; all=$(HeardSince); [[ $all == *"$1"* ]]; }
HeardStart() {
    local line
    while IFS= read -r line; do
        [[ $line == "$1"* ]] && return 0
    done < <(HeardSince)
    return 1
}
Expect() {
    local check=HeardText
    [ "$1" = --starting ] && { check=HeardStart; shift; }
    wait_until --while "$app_pid" "the program" "$X11_TIMEOUT" "Orca to say «$1»" "$check" "$1" ||
        Abort "$step: Orca never said «$1»"
}
# A field: its caption, and its whole text, read as selected (a character more or less is
# another text).
ExpectField() {
    Expect "$1"
    Expect --starting "$2 selected"
}

table=()
Step() {
    step=$1
    step_start=$(SpokenCount)
    since=$step_start
}
# Presses a key in WINDOW (default the main one) as a user does, one key at a time: what is
# heard from here on is what this key leads to, and the caller waits for it before the next
# key. Keys sent at once would all reach the program before Orca had told of the focus the
# first one moved, and Orca, which puts a new window's events first, would then tell of the
# queued focus changes after the window they led to, and of that window again.
Press() {
    since=$(SpokenCount)
    x11_key "${2:-$window}" "$1"
}
Record() { table+=("$step|$(Heard | paste -sd '/' -)"); }

# Without a window manager the window is active once it has the keyboard focus.
Step "window focused"
x11_focus "$window"
Expect "График функции."
Record

# the fields and the buttons in their Tab order, from the first field
while IFS='|' read -r caption value; do
    Step "Tab to «$caption»"
    Press Tab
    if [ -n "$value" ]; then ExpectField "$caption" "$value"; else Expect "$caption"; fi
    Record
done <<FIELDS
Xmax =|$(N 6.28318530717959)
Ymin =|$(N -1.5)
Ymax =|$(N 1.5)
Шаг разметки X =|1
Шаг разметки Y =|$(N 0.5)
Шаг расчета =|$(N 0.01)
Разметить оси.|
FIELDS

axes="X от $(N -6.283) до $(N 6.283); Y от $(N -1.5) до $(N 1.5)."
Step "Space on «Разметить оси.»"
Press space
Expect "Оси размечены: $axes"
Record

Step "Tab to «Построить график.»"
Press Tab
Expect "Построить график."
Record

Step "Tab to «Xmin =» (round the window)"
Press Tab
ExpectField "Xmin =" "$(N -6.28318530717959)"
Record

# From «Шаг расчета =» over both buttons, each heard before the next key.
TabToBuild() {
    Press Tab
    Expect "Разметить оси."
    Press Tab
    Expect "Построить график."
}

# A step the build refuses; the error box alone tells of it.
Step "Shift+Tab thrice to «Шаг расчета =», abc typed, Tab twice, Space"
Press shift+Tab
Expect "Построить график."
Press shift+Tab
Expect "Разметить оси."
Press shift+Tab
ExpectField "Шаг расчета =" "$(N 0.01)"
x11_key "$window" ctrl+a
x11_type "$window" abc
TabToBuild
Press space
Expect "'abc' is not a valid floating point value."
Record
title=$(basename "$sinplot")
box=$(x11_find_window "$title") || Abort "no error box \"$title\""
Step "Return in the error box"
Press Return "$box"
Expect "Построить график."
Record

# The field keeps what was typed, and a good step builds.
Step "Shift+Tab twice, the step typed again, Tab twice, Space"
Press shift+Tab
Expect "Разметить оси."
Press shift+Tab
ExpectField "Шаг расчета =" abc
x11_key "$window" ctrl+a
x11_type "$window" "$(N 0.01)"
TabToBuild
Press space
Expect "График построен: точек $(N 1,257); x от $(N -6.283) до $(N 6.277)."
Record

# The mouse: a left drag towards the lower right zooms, a right drag scrolls (told of once, at
# its end), a left drag back undoes. (No --sync: it waits for the pointer to move, forever when
# it is already there.)
# Drag BUTTON X Y X Y...: pressed at the first point, moved through the others, released at
# the last.
Drag() {
    local button=$1 x=$2 y=$3
    shift 3
    local moves=()
    while [ $# -ge 2 ]; do
        moves+=(mousemove --window "$window" "$1" "$2" sleep 0.1)
        shift 2
    done
    timeout "$X11_TIMEOUT" xdotool mousemove --window "$window" "$x" "$y" sleep 0.1 mousedown "$button" \
        "${moves[@]}" mouseup "$button"
}
Step "left drag from (260, 80) to (400, 200)"
Drag 1 260 80 330 140 400 200
Expect "Увеличено: X от "
Record

Step "right drag in four moves"
Drag 3 330 150 320 145 310 140 300 135 290 130
Expect "Сдвинуто: X от "
Record

Step "left drag from (400, 200) to (260, 80)"
Drag 1 400 200 330 140 260 80
Expect "Увеличение отменено: $axes"
Record

# Each outcome heard once: the box's message, never an outcome per move of a drag, and never
# a build after its refusal.
Step "the whole session"
step_start=0
for outcome in "'abc' is not a valid floating point value." "Оси размечены:" "График построен:" "Увеличено:" \
    "Сдвинуто:" "Увеличение отменено:"; do
    count=$(Spoken | grep -cF -- "$outcome" || true)
    [ "$count" -eq 1 ] || Abort "Orca said «$outcome» $count times, not once"
done

echo "what Orca said, step by step, in $TEST_LOCALE:"
printf '%s\n' "${table[@]}" | sed 's/^/    /'
echo "Orca heard every field, the error box and every outcome"
