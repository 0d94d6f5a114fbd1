#!/usr/bin/env bash
# A long build under a real X server shows the busy cursor while it runs and gives the pointer
# its own cursor back after: the cursor change reaches the server although the build holds
# the event loop until it ends.
# Usage: tst_busy_cursor_x11.sh SINPLOT X11_CLOSE_WINDOW X11_CURSOR_WATCH
set -Eeuo pipefail

sinplot=$1
export X11_CLOSE_HELPER=$2
watch=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x11_session.sh
source "$here/x11_session.sh"
source "$here/test_locale.sh"

test_need Xvfb xvfb
test_need xdotool xdotool
test_locale_require
x11_test_begin tst_busy_cursor_x11

declare -A field_at=([Edit1]="132 34" [Edit2]="132 74" [Edit7]="132 274")
button2_at="312 324"

type_into() {
    local field=$1 text=$2
    # shellcheck disable=SC2086
    x11_click "$window" ${field_at[$field]} || fail "could not click $field"
    x11_key "$window" ctrl+a || fail "could not select $field"
    x11_type "$window" "$text" || fail "could not type into $field"
}

x11_start

"$sinplot" >"$work/out.log" 2>&1 &
app_pid=$!
window=$(x11_find_window "График функции.") || fail "the window did not appear"

# Fifty million points: about half a second of building here, far above the busy threshold.
type_into Edit1 "0"
type_into Edit2 "50"
type_into Edit7 "1e-6"   # no separator: the same text under every locale

# The watch starts with the pointer still over the last field, and its first line is that
# field's cursor. The program sets the button's own only once it has read the pointer's move,
# which may come after the server has moved the pointer: the button's cursor is the first that
# differs from the field's, waited for before the click, and what must come back after.
"$watch" 60 >"$work/cursor.log" &
watch_pid=$!
watching() { [ -s "$work/cursor.log" ]; }
wait_until --while "$watch_pid" "the cursor watch" "$X11_TIMEOUT" "the cursor watch to report the first cursor" watching ||
    fail "the cursor watch did not start"
# A line's cursor: its name, size and image, without the time.
cursor_at() { sed -n "${1}{s/^[^ ]* //p;q}" "$work/cursor.log"; }
field_cursor=$(cursor_at 1)
# shellcheck disable=SC2086
timeout "$X11_TIMEOUT" xdotool mousemove --sync --window "$window" $button2_at || fail "could not move to the button"
button_line=
over_button() {
    local lines
    lines=$(wc -l <"$work/cursor.log")
    [ "$lines" -ge 2 ] && button_line=$lines
}
wait_until --while "$watch_pid" "the cursor watch" "$X11_TIMEOUT" \
    "the cursor to change from the field's ($field_cursor) to the button's" over_button ||
    { cat "$work/cursor.log"; fail "the pointer on the button kept the field's cursor"; }
button_cursor=$(cursor_at "$button_line")
timeout "$X11_TIMEOUT" xdotool click 1 || fail "could not click the build button"
# Waits (bounded) until the cursor has changed and come back to the button's.
restored() {
    local lines
    lines=$(wc -l <"$work/cursor.log")
    [ "$lines" -ge $((button_line + 2)) ] && [ "$(cursor_at "$lines")" = "$button_cursor" ]
}
status=0
wait_until --while "$watch_pid" "the cursor watch" 50 "the cursor to change and come back" restored || status=$?
kill "$watch_pid" 2>/dev/null || true
wait "$watch_pid" 2>/dev/null || true
cat "$work/cursor.log"
[ "$status" -eq 0 ] || fail "the cursor did not change and come back during the build"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended with the build"

x11_close_window "$window" || fail "could not ask the window to close"
x11_wait_exit "$app_pid" 60 || fail "the program did not end after its window was closed"
app_pid=
[ "$X11_EXIT_CODE" = 0 ] || { cat "$work/out.log" >&2; fail "exit code $X11_EXIT_CODE"; }
echo "PASS: the cursor changed while fifty million points were built and came back after"
