#!/usr/bin/env bash
# The real program as a screen reader finds it on the desktop's accessibility bus: the window,
# the fields by their captions, the buttons, and the chart's description before and after a
# build made with the keyboard alone. Run by atspi_session.sh.
# Usage: tst_screen_reader.sh SINPLOT
set -euo pipefail
export LC_ALL=C.UTF-8
sinplot=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/x11_session.sh"

# The reader needs the D-Bus binding of the system's Python, which a Python of its own may lack.
python=
for candidate in python3 /usr/bin/python3; do
    if command -v "$candidate" >/dev/null && "$candidate" -c 'import dbus' 2>/dev/null; then
        python=$candidate
        break
    fi
done
if [ -z "$python" ]; then
    echo "SKIP: no Python with the dbus module (package python3-dbus; scripts/setup.sh installs it)"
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

"$sinplot" >"$work/program.log" 2>&1 &
app_pid=$!
window=$(x11_find_window "График функции." 30) || { cat "$work/program.log"; echo "FAIL: no window"; exit 1; }

# The tree as the reader sees it, once the program has registered on the bus.
ReadTree() {
    local tries=50
    while [ $tries -gt 0 ]; do
        if "$python" "$here/read_accessible_tree.py" sinplot >"$work/tree" 2>"$work/reader.log"; then
            return 0
        fi
        sleep 0.1
        tries=$((tries - 1))
    done
    cat "$work/reader.log"
    return 1
}
# Whether the tree holds this exact "depth|role|name|description" line.
Holds() { grep -qxF -- "$1" "$work/tree"; }

ReadTree || { echo "FAIL: the program is not on the accessibility bus"; exit 1; }
# The C locale: a point for decimals and a comma between groups.
axes='Ось X: от -6.283 до 6.283; шаг подписей 2. Ось Y: от -1.5 до 1.5; шаг подписей 0.5.'
while IFS= read -r line; do
    Holds "$line" || Fail "the reader does not find: $line"
done <<TABLE
1|frame|График функции.|
2|chart|График Y=Sin(x)|Заголовок: Y=Sin(x). $axes Точек: 0. Нечего отменять.
2|text|Xmin =|
2|text|Xmax =|
2|text|Ymin =|
2|text|Ymax =|
2|text|Шаг разметки X =|
2|text|Шаг разметки Y =|
2|text|Шаг расчета =|
2|push button|Разметить оси.|
2|push button|Построить график.|
TABLE

# From the first field, eight Tabs reach «Построить график.»; Space presses it.
x11_key "$window" Tab Tab Tab Tab Tab Tab Tab Tab space
built="2|chart|График Y=Sin(x)|Заголовок: Y=Sin(x). $axes Точек: 1,257. Нечего отменять."
tries=50
until ReadTree && Holds "$built"; do
    tries=$((tries - 1))
    [ $tries -gt 0 ] || { Fail "after the build the reader finds: $(grep '|chart|' "$work/tree")"; break; }
    sleep 0.1
done

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; cat "$work/tree"; exit 1; }
echo "a screen reader finds every control and reads the chart"
