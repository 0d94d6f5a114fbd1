#!/usr/bin/env bash
# The real program as a screen reader finds it on the desktop's accessibility bus: the window,
# the fields by their captions and with their texts, the buttons, the chart's description
# through a build made with the keyboard alone, the error box of a refused field, and a zoom
# and its undo; every number in the separators of the locale the test runs under. Run by
# atspi_session.sh.
# Usage: tst_screen_reader.sh SINPLOT
set -Eeuo pipefail
sinplot=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../e2e/x11_session.sh
source "$here/../e2e/x11_session.sh"
source "$here/../e2e/test_locale.sh"

test_locale_begin
N() { test_locale_number "$1"; }

# The reader needs the D-Bus binding of the system's Python, which a Python of its own may lack.
python=
for candidate in python3 /usr/bin/python3; do
    if command -v "$candidate" >/dev/null && "$candidate" -c 'import dbus' 2>/dev/null; then
        python=$candidate
        break
    fi
done
if [ -z "$python" ]; then
    echo "SKIP: no Python with the dbus module (package python3-dbus; scripts/setup.sh --tests installs it)"
    exit 77
fi
for tool in xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

app_pid=
work=$(mktemp -d "${TMPDIR:-/tmp}/tst_screen_reader.XXXXXX")
cleanup() {
    if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
Fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Ends the test: what it waited for, what the reader found instead, what the program said.
Abort() {
    echo "FAIL: $*"
    [ -s "$work/tree" ] && { echo "the reader's last tree:"; cat "$work/tree"; }
    [ -s "$work/program.log" ] && { echo "the program's output:"; cat "$work/program.log"; }
    exit 1
}

"$sinplot" >"$work/program.log" 2>&1 &
app_pid=$!
window=$(x11_find_window "График функции." 30) || Abort "no window \"График функции.\" within 30 s"
title=$(basename "$sinplot")

# The tree as the reader sees it, once the program has registered on the bus.
ReadOnce() { "$python" "$here/read_accessible_tree.py" sinplot >"$work/tree" 2>"$work/reader.log"; }
ReadTree() {
    wait_until --while "$app_pid" "the program" "$X11_TIMEOUT" "the program's accessible tree" ReadOnce && return 0
    cat "$work/reader.log"
    return 1
}
# Whether the tree holds this exact "depth|role|name|description|text" line.
Holds() { grep -qxF -- "$1" "$work/tree"; }
ReadHolds() { ReadOnce && Holds "$1"; }
# Reads the tree until it holds the line (bounded), or ends the test saying what it found.
AwaitLine() {
    wait_until --while "$app_pid" "the program" "$X11_TIMEOUT" "the line \"$1\"" ReadHolds "$1" ||
        Abort "$2: the tree never held the line above"
}
ChartLine() { grep '|chart|' "$work/tree" || true; }

ReadTree || Abort "the program is not on the accessibility bus (the reader said the above)"
axes="Ось X: от $(N -6.283) до $(N 6.283); шаг подписей 2. Ось Y: от $(N -1.5) до $(N 1.5); шаг подписей $(N 0.5)."
startup="2|chart|График Y=Sin(x)|Заголовок: Y=Sin(x). $axes Точек: 0. Нечего отменять.|"
# the chart is the last control the window lays out: with it, the whole tree is there
AwaitLine "$startup" "the chart at start-up"
while IFS= read -r line; do
    Holds "$line" || Fail "the reader does not find: $line"
done <<TABLE
1|frame|График функции.||
$startup
2|text|Xmin =||$(N -6.28318530717959)
2|text|Xmax =||$(N 6.28318530717959)
2|text|Ymin =||$(N -1.5)
2|text|Ymax =||$(N 1.5)
2|text|Шаг разметки X =||1
2|text|Шаг разметки Y =||$(N 0.5)
2|text|Шаг расчета =||$(N 0.01)
2|push button|Разметить оси.||
2|push button|Построить график.||
TABLE

# The control with the keyboard focus, as "role|name", once the reader finds it there.
FocusIs() {
    "$python" "$here/read_accessible_tree.py" --focused sinplot >"$work/focused" 2>"$work/reader.log" &&
        grep -q "^[0-9]*|$1|" "$work/focused"
}
AwaitFocus() {
    wait_until --while "$app_pid" "the program" "$X11_TIMEOUT" "the focus on «$1»" FocusIs "$1" ||
        Abort "$2: the focus is on «$(cut -d'|' -f2,3 "$work/focused" 2>/dev/null)», not «$1»"
}

# From the first field, Tab by Tab to «Построить график.», each focus found before the next
# key, as a user hears it; Space presses it: 1257 points, grouped.
for control in "text|Xmax =" "text|Ymin =" "text|Ymax =" "text|Шаг разметки X =" "text|Шаг разметки Y =" \
    "text|Шаг расчета =" "push button|Разметить оси." "push button|Построить график."; do
    x11_key "$window" Tab
    AwaitFocus "$control" "after a Tab"
done
x11_key "$window" space
AwaitLine "2|chart|График Y=Sin(x)|Заголовок: Y=Sin(x). $axes Точек: $(N 1,257). Нечего отменять.|" \
    "the description after the build"

# The step typed with the separator the locale does not use: the build is refused, and the
# box quotes the field as typed.
typed=$(test_locale_typed 0,5)
x11_click "$window" 132 274
AwaitFocus "text|Шаг расчета =" "the click into the step's field"
x11_key "$window" ctrl+a
x11_type "$window" "$typed"
x11_click "$window" 312 324
box=$(x11_find_window "$title") || Abort "no error box \"$title\" after the build with the step «$typed»"
message="'$typed' is not a valid floating point value."
BoxReads() { ReadOnce && grep -qF -- "|$message|" "$work/tree"; }
wait_until --while "$app_pid" "the program" "$X11_TIMEOUT" "the box to read «$message»" BoxReads ||
    Abort "the box does not read «$message»"
x11_key "$box" Return
box_closed() { ! xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1; }
wait_until "$X11_TIMEOUT" "the box \"$title\" to close" box_closed || Abort "the box stayed open after Return"
AwaitLine "${startup}" "the description after the refused build (no points left)"

# A left drag towards the lower right zooms; the way back undoes it.
# (No --sync: it waits for the pointer to move, forever when it is already there.)
Drag() {
    timeout "$X11_TIMEOUT" xdotool mousemove --window "$window" "$1" "$2" sleep 0.1 mousedown 1 \
        mousemove --window "$window" $((($1 + $3) / 2)) $((($2 + $4) / 2)) sleep 0.1 \
        mousemove --window "$window" "$3" "$4" sleep 0.1 mouseup 1
}
Drag 260 80 400 200
Zoomed() { ReadOnce && grep -qF "Увеличение можно отменить." <<<"$(ChartLine)"; }
wait_until --while "$app_pid" "the program" "$X11_TIMEOUT" "«Увеличение можно отменить.» after the zoom" Zoomed ||
    Abort "the zoom: the chart reads: $(ChartLine)"
# every number of the zoomed axes in the locale's characters: digits, a sign, its separators
zoomed=$(ChartLine | sed -n 's/.*\(Ось X: .*\) Точек:.*/\1/p')
for number in $(grep -oE -- "-?[0-9][0-9$DECIMAL$GROUP]*" <<<"$zoomed"); do
    number=${number%.}   # a sentence's full stop, never part of a number
    [[ $(test_locale_canonical "$number") =~ ^-?[0-9]{1,3}(,[0-9]{3})*(\.[0-9]{1,3})?$ ]] ||
        Fail "the zoomed description writes «$number»: $zoomed"
done
[ "$(ChartLine)" != "$startup" ] || Fail "the zoom left the description as it was"
Drag 400 200 260 80
AwaitLine "$startup" "the undo"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; cat "$work/tree"; exit 1; }
echo "a screen reader finds every control and reads the chart, in $TEST_LOCALE"
