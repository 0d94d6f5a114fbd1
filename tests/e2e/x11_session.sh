# Helpers for end-to-end tests of the real program under a private X server, to be sourced:
#
#   x11_start                      start Xvfb on a free display and export DISPLAY
#   x11_stop                       stop it (safe to call twice; call it from an EXIT trap)
#   x11_start_window_manager       run a window manager (openbox) on it, for tests of the frame
#   x11_find_window CAPTION [S]    print the id of the shown window with exactly this caption
#   x11_window_geometry ID         print "X Y WIDTH HEIGHT" of the window, in root coordinates
#   x11_outer_geometry ID          the same with the frame the window manager reports around it
#   x11_close_window ID            ask the window to close, as a window manager's close button
#                                  does (WM_DELETE_WINDOW); needs X11_CLOSE_HELPER
#   x11_focus ID                   give the window the keyboard focus
#   x11_key ID KEY...              press keys in the window (xdotool names: Tab, Return, space);
#                                  several at once only where none opens or closes a window
#                                  and nothing outside the program (a screen reader) must
#                                  tell of each before the next: the program reads them in
#                                  order, each after the focus the one before moved
#   x11_type ID TEXT               type text into the window's focused control
#   x11_click ID X Y               left click at X,Y of the window's client area
#   x11_screenshot ID FILE.png     save a picture of the window
#   x11_wait_exit PID [S]          wait for a child process of this shell to end; its exit
#                                  code goes to X11_EXIT_CODE (not printed: a command
#                                  substitution's subshell could not wait for it)
#   x11_test_begin NAME            for a test script: a scratch folder in $work, with the XDG
#                                  folders in it (test_scratch_home), and an EXIT trap that ends
#                                  the program whose pid is in $app_pid, stops the server and
#                                  removes the folder; fail MESSAGE ends the test. A failed test
#                                  shows the program's output ($work/out.log)
#
# Unless x11_start_window_manager is called there is no window manager: a window's outer
# bounds are its client area, and nothing moves or decorates it. Every wait is bounded
# (X11_TIMEOUT, default 20 s) so that a hung program fails the test, and says what it waited
# for. Sourcing this also sources test_shell.sh: its strict mode and its named failures.

# shellcheck source=test_shell.sh
source "$(dirname "${BASH_SOURCE[0]}")/test_shell.sh"

X11_TIMEOUT=${X11_TIMEOUT:-20}
X11_SERVER_PID=
X11_WM_PID=
X11_SESSION_DIR=

# Says what failed and where: the helper and its line, as a guarded failure sets off no trap.
x11_fail() {
    echo "x11_session: $* ($(basename "${BASH_SOURCE[1]}") line ${BASH_LINENO[0]}, in ${FUNCNAME[1]})" >&2
    return 1
}

x11_start() {
    command -v Xvfb >/dev/null || x11_fail "Xvfb is missing (package xvfb)" || return
    # Under AddressSanitizer: a leak at exit inside Qt's X11 platform is named by its Qt
    # function only on a slow unwind (see scripts/lsan.supp).
    if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0"; fi
    X11_SESSION_DIR=$(mktemp -d "${TMPDIR:-/tmp}/x11_session.XXXXXX") || x11_fail "no scratch folder" || return
    # -displayfd: the server picks a free display itself and writes its number once it
    # accepts connections, so parallel tests never race for one. The file exists before the
    # server starts, so that reading it never depends on how soon the shell opens it.
    : >"$X11_SESSION_DIR/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
        3>>"$X11_SESSION_DIR/display" 2>"$X11_SESSION_DIR/xvfb.log" &
    X11_SERVER_PID=$!
    # a whole line: the number and its newline
    if ! wait_until --while "$X11_SERVER_PID" Xvfb "$X11_TIMEOUT" "Xvfb to write its display number" \
        x11_read_display; then
        cat "$X11_SESSION_DIR/xvfb.log" >&2
        x11_stop
        x11_fail "Xvfb did not start (its log is above)"
        return
    fi
    export DISPLAY=":$X11_DISPLAY"
    # Qt must talk to this server, at scale 1, whatever the calling environment says.
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR \
        QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI
}

x11_read_display() {
    IFS= read -r X11_DISPLAY <"$X11_SESSION_DIR/display" && [[ $X11_DISPLAY =~ ^[0-9]+$ ]]
}

x11_stop() {
    if [ -n "$X11_WM_PID" ]; then
        kill "$X11_WM_PID" 2>/dev/null || true
        wait "$X11_WM_PID" 2>/dev/null || true
        X11_WM_PID=
    fi
    if [ -n "$X11_SERVER_PID" ]; then
        kill "$X11_SERVER_PID" 2>/dev/null || true
        wait "$X11_SERVER_PID" 2>/dev/null || true
        X11_SERVER_PID=
    fi
    if [ -n "$X11_SESSION_DIR" ]; then
        rm -rf "$X11_SESSION_DIR"
        X11_SESSION_DIR=
    fi
    return 0
}

x11_start_window_manager() {
    command -v openbox >/dev/null || x11_fail "openbox is missing (package openbox)" || return
    openbox --sm-disable >"$X11_SESSION_DIR/wm.log" 2>&1 &
    X11_WM_PID=$!
    # Ready once it announces itself on the root window; a program started before that
    # would be framed only later.
    wait_until --while "$X11_WM_PID" openbox "$X11_TIMEOUT" "the window manager to announce itself on the root window" \
        x11_window_manager_ready && return 0
    cat "$X11_SESSION_DIR/wm.log" >&2
    x11_fail "the window manager did not start (its log is above)"
}

x11_window_manager_ready() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) && [[ $check == *'window id'* ]]
}

x11_find_window() {
    local caption=$1 seconds=${2:-$X11_TIMEOUT}
    # xdotool matches a regular expression: anchor it and escape its special characters.
    local pattern
    pattern="^$(printf '%s' "$caption" | sed 's/[][\.*^$?+(){}|/]/\\&/g')\$"
    local ids
    if ! ids=$(timeout "$seconds" xdotool search --sync --onlyvisible --name "$pattern" 2>/dev/null); then
        local shown
        shown=$(xdotool search --onlyvisible --name '' getwindowname %@ 2>/dev/null | grep . | sed 's/.*/"&"/' | paste -sd, - || true)
        x11_fail "waited ${seconds}s for a window \"$caption\"; the windows shown: ${shown:-none}"
        return
    fi
    local count
    count=$(printf '%s\n' "$ids" | grep -c .)
    [ "$count" -eq 1 ] || x11_fail "$count windows named \"$caption\"" || return
    printf '%s\n' "$ids"
}

x11_window_geometry() {
    local info
    info=$(xwininfo -id "$1") || x11_fail "no window $1" || return
    printf '%s %s %s %s\n' \
        "$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")" \
        "$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")" \
        "$(sed -n 's/^ *Width: *//p' <<<"$info")" \
        "$(sed -n 's/^ *Height: *//p' <<<"$info")"
}

x11_outer_geometry() {
    local client extents
    client=$(x11_window_geometry "$1") || return
    # _NET_FRAME_EXTENTS: left, right, top, bottom; absent when nothing frames the window
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ,)
    [ -n "$extents" ] || extents="0 0 0 0"
    local x y width height left right top bottom
    read -r x y width height <<<"$client"
    read -r left right top bottom <<<"$extents"
    printf '%s %s %s %s\n' $((x - left)) $((y - top)) $((width + left + right)) $((height + top + bottom))
}

x11_close_window() {
    local helper=${X11_CLOSE_HELPER:-$(command -v x11_close_window)}
    [ -x "$helper" ] || x11_fail "set X11_CLOSE_HELPER to the x11_close_window program" || return
    timeout "$X11_TIMEOUT" "$helper" "$1"
}

x11_focus() {
    timeout "$X11_TIMEOUT" xdotool windowfocus --sync "$1"
}

x11_key() {
    local id=$1
    shift
    x11_focus "$id" && timeout "$X11_TIMEOUT" xdotool key --clearmodifiers "$@"
}

x11_type() {
    x11_focus "$1" && timeout "$X11_TIMEOUT" xdotool type --clearmodifiers --delay 20 -- "$2"
}

x11_click() {
    timeout "$X11_TIMEOUT" xdotool mousemove --sync --window "$1" "$2" "$3" click 1
}

x11_screenshot() {
    timeout "$X11_TIMEOUT" import -window "$1" "png:$2"
}

x11_wait_exit() {
    local pid=$1
    if ! wait_until "${2:-$X11_TIMEOUT}" "process $pid to end" x11_ended "$pid"; then
        x11_fail "process $pid still running"
        return 1
    fi
    X11_EXIT_CODE=0
    wait "$pid" || X11_EXIT_CODE=$?
}

x11_ended() {
    ! kill -0 "$1" 2>/dev/null
}

x11_test_begin() {
    app_pid=
    work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
    trap x11_test_end EXIT
    test_scratch_home "$work"
}

x11_test_end() {
    local status=$?
    if [ "$status" -ne 0 ] && [ -s "$work/out.log" ]; then
        echo "the program's output:" >&2
        cat "$work/out.log" >&2
    fi
    if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    x11_stop
    rm -rf "$work"
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
