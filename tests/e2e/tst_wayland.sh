#!/usr/bin/env bash
# The real program as a native Wayland client under Weston, with the desktop's accessibility
# bus: its window appears with its caption, «Построить график.» pressed through the button's
# accessible action draws the 1257 points of the start-up fields without an error box, and the
# program writes nothing on the terminal (no warning about the placement it cannot choose
# there).
#
#   headless  Weston's headless backend. It has no seat, so nothing can close the window
#             there: the test ends the program itself once the checks are done.
#   nested    Weston's X11 backend on a private X server, which gives it a pointer: the test
#             also closes the window with the close button of its title bar, as a user does,
#             and expects exit code 0 and still nothing on the terminal.
# Usage: tst_wayland.sh SINPLOT headless|nested
set -Eeuo pipefail
sinplot=$1
mode=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=test_shell.sh
source "$here/test_shell.sh"
source "$here/test_locale.sh"
timeout_s=20

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

case "$mode" in
headless | nested) ;;
*) fail "unknown mode $mode" ;;
esac
# What the test needs, before it starts anything: a missing one skips it (exit 77).
test_need weston weston
test_need dbus-run-session dbus-bin
test_need dbus-send dbus-bin
if [ "$mode" = nested ]; then
    test_need Xvfb xvfb
    test_need xdotool xdotool
fi
if [ ! -x /usr/libexec/at-spi-bus-launcher ]; then
    echo "SKIP: the accessibility bus is missing (package at-spi2-core; scripts/setup.sh --tests installs it)"
    exit 77
fi
# the system's Python, which has the D-Bus binding that a Python of one's own may lack
python=/usr/bin/python3
if ! "$python" -c 'import dbus' 2>/dev/null; then
    echo "SKIP: no D-Bus module for $python (package python3-dbus; scripts/setup.sh --tests installs it)"
    exit 77
fi
test_locale_begin
N() { test_locale_number "$1"; }

# A private session bus for the accessibility bus; the script runs itself again inside it.
# The XDG folders come first: Weston's socket, Qt's runtime files and the accessibility bus's
# socket go to the runtime one, fontconfig's cache and the buses' settings to the others, apart
# from any other test running at the same time and from HOME.
if [ -z "${TST_WAYLAND_WORK:-}" ]; then
    work=$(mktemp -d "${TMPDIR:-/tmp}/tst_wayland.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    test_scratch_home "$work"
    export TST_WAYLAND_WORK=$work
    status=0
    dbus-run-session -- bash "$0" "$@" || status=$?
    exit "$status"
fi
work=$TST_WAYLAND_WORK

weston_pid=
app_pid=
stop() {
    local pid=$1
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
}
cleanup() {
    stop "$app_pid"
    stop "$weston_pid"
    [ "$mode" = nested ] && x11_stop
    return 0
}
trap cleanup EXIT

unset DISPLAY WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR \
    QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI QT_WAYLAND_DISABLE_WINDOWDECORATION
socket=wayland-sinplot
# No panel: the desktop shell then puts a window that fills the output at its top-left corner.
printf '[core]\nidle-time=0\n[shell]\npanel-position=none\n' >"$work/weston.ini"
if [ "$mode" = headless ]; then
    weston --backend=headless-backend.so --socket="$socket" --config="$work/weston.ini" \
        --width=1280 --height=1024 >"$work/weston.log" 2>&1 &
    weston_pid=$!
else
    # shellcheck source=x11_session.sh
    source "$here/x11_session.sh"
    x11_start || fail "no X server for the nested Weston"
    # The output as large as the window: placed at the corner, whatever the shell's random
    # placement, so that its title bar's close button is at a known point.
    weston --backend=x11-backend.so --socket="$socket" --config="$work/weston.ini" \
        --width=544 --height=375 >"$work/weston.log" 2>&1 &
    weston_pid=$!
fi
listening() { [ -S "$XDG_RUNTIME_DIR/$socket" ]; }
if ! wait_until --while "$weston_pid" Weston "$timeout_s" "Weston's socket $socket" listening; then
    cat "$work/weston.log" >&2
    fail "Weston did not start; its log is above"
fi
weston_display=${DISPLAY:-}
unset DISPLAY
export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland

# The bus is started on demand; a screen reader announces itself through its status, which is
# what makes Qt's bridge register the program.
source "$here/../accessibility/atspi_status.sh"
atspi_announce_screen_reader || fail "the accessibility bus did not come up"

# Under AddressSanitizer: a leak at exit inside Mesa's driver is reached only by a slow
# unwind, as that driver is unloaded by then (see scripts/lsan.supp).
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0"
"$sinplot" >"$work/program.log" 2>&1 &
app_pid=$!

# Waits, bounded, until the accessible tree holds this exact "depth|role|name|description"
# line; on failure it shows what was waited for and what came.
tree_holds() {
    "$python" "$here/../accessibility/read_accessible_tree.py" sinplot >"$work/tree" 2>"$work/reader.log" &&
        grep -qxF -- "$1" "$work/tree"
}
wait_for_line() {
    local line=$1
    wait_until --while "$app_pid" "the program" "$timeout_s" "the accessible tree to hold: $line" tree_holds "$line" &&
        return 0
    echo "the accessible tree had:" >&2
    cat "$work/tree" "$work/reader.log" >&2 2>/dev/null || true
    echo "the program wrote:" >&2
    cat "$work/program.log" >&2
    return 1
}

wait_for_line "1|frame|График функции.||" || fail "the window did not appear"

# Wayland lets no client choose its place: the window keeps only its outer size, which on
# Weston includes the title bar and borders Qt draws itself (30 px above, 3 px elsewhere);
# under the headless backend the window has none, and its client area is the whole size.
expected_size="544 375"
[ "$mode" = nested ] && expected_size="538 342"
# The title bar may come after the first frame: wait (bounded) for the size to settle. Qt
# 6.11's bridge, on a loaded machine, reports the nested window with its decorations: the outer
# size itself. The title bar the test closes the window by below shows they are there.
also_size=
[ "$mode" = nested ] && also_size="544 375"
size=
sized() {
    size=$("$python" "$here/atspi_window.py" sinplot size 2>"$work/reader.log") &&
        { [ "$size" = "$expected_size" ] || [ "$size" = "$also_size" ]; }
}
wait_until --while "$app_pid" "the program" "$timeout_s" "the window's client area to be $expected_size" sized ||
    fail "the window's client area is ${size:-unknown ($(cat "$work/reader.log"))}, not $expected_size${also_size:+ (or, with its decorations, $also_size)}"

"$python" "$here/atspi_window.py" sinplot press "Построить график." || fail "could not press «Построить график.»"
axes="Ось X: от $(N -6.283) до $(N 6.283); шаг подписей 2. Ось Y: от $(N -1.5) до $(N 1.5); шаг подписей $(N 0.5)."
wait_for_line "2|chart|График Y=Sin(x)|Заголовок: Y=Sin(x). $axes Точек: $(N 1,257). Нечего отменять.|" ||
    fail "the build did not draw the 1257 points"

# An error box would be a second window of the program.
windows=$(grep -c '^1|' "$work/tree" || true)
[ "$windows" -eq 1 ] || { cat "$work/tree" >&2; fail "$windows windows, where only the main window belongs"; }
kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
if [ -s "$work/program.log" ]; then
    cat "$work/program.log" >&2
    fail "the program wrote on the terminal (above)"
fi

if [ "$mode" = headless ]; then
    echo "PASS: window «График функции.» on Wayland, 1257 points built through its accessible button, no error box, nothing on the terminal"
    exit 0
fi

# Qt draws the title bar itself on Weston: 30 px high, its close button 18 px in from the
# right. The pointer moves there through Weston's X window, and presses and releases.
export DISPLAY=$weston_display
weston_window=
weston_window() {
    local ids
    ids=$(xdotool search --class '^Weston Compositor$' 2>/dev/null) || true
    weston_window=${ids%%$'\n'*}
    [ -n "$weston_window" ]
}
if ! wait_until --while "$weston_pid" Weston "$timeout_s" "the nested Weston's window on the X server" weston_window; then
    cat "$work/weston.log" >&2
    xwininfo -root -tree >&2 || true
    fail "no window of the nested Weston on the X server (Weston's log and the windows above)"
fi
# A press the title bar missed (the pointer's way there not yet seen) is made again, but not
# once the reader finds the program without its window: the program then has the whole time
# to end. (A read that fails, as one of a program on its way out may, tells neither.)
read_tree() { "$python" "$here/../accessibility/read_accessible_tree.py" sinplot >"$work/tree" 2>"$work/reader.log"; }
window_shown() { read_tree && grep -qxF "1|frame|График функции.||" "$work/tree"; }
window_closed() { read_tree && ! grep -qxF "1|frame|График функции.||" "$work/tree"; }
closed=
for press in 1 2 3; do
    timeout "$timeout_s" xdotool mousemove --window "$weston_window" 500 15 sleep 0.3 \
        mousemove --window "$weston_window" 526 15 sleep 0.3 mousedown 1 sleep 0.2 mouseup 1 ||
        fail "could not move the pointer"
    if wait_until 5 "the program to end after press $press of its close button" x11_ended "$app_pid"; then
        closed=yes
        break
    fi
    window_closed && break
done
if [ -z "$closed" ]; then
    window_shown && fail "the program still runs after its close button was pressed 3 times"
    if ! wait_until "$timeout_s" "the program to end after its window closed" x11_ended "$app_pid"; then
        echo "the program (process $app_pid): $(grep '^State:' "/proc/$app_pid/status" 2>/dev/null || echo gone)" >&2
        echo "the reader found:" >&2
        cat "$work/tree" "$work/reader.log" >&2 2>/dev/null || true
        [ -s "$work/program.log" ] && { echo "the program's output:" >&2; cat "$work/program.log" >&2; }
        echo "Weston's log, its end:" >&2
        tail -n 20 "$work/weston.log" >&2 || true
        fail "the reader finds no window after the close, and the program did not end (it hangs on its way out)"
    fi
fi
code=0
wait "$app_pid" || code=$?
app_pid=
if [ -s "$work/program.log" ]; then
    cat "$work/program.log" >&2
    fail "the program wrote on the terminal (above)"
fi
[ "$code" -eq 0 ] || fail "exit code $code after the window was closed"
echo "PASS: window «График функции.» on Wayland, 1257 points built through its accessible button, no error box, closed by its title bar with exit code 0, nothing on the terminal"
