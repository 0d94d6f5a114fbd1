#!/usr/bin/env bash
# The real program used as a user would, under a real X server: typed fields and clicked
# buttons draw the red curve; a bad field brings up the error box with the application's
# title, and its OK closes it with the program still running.
# Usage: tst_actions_x11.sh SINPLOT X11_CLOSE_WINDOW
# With SINPLOT_SCREENSHOT set, the window after the build is also saved there.
set -Eeuo pipefail

sinplot=$1
export X11_CLOSE_HELPER=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x11_session.sh
source "$here/x11_session.sh"
source "$here/test_locale.sh"

test_need Xvfb xvfb
test_need xdotool xdotool
test_locale_begin
x11_test_begin tst_actions_x11

# Client-area rectangles (x y width height) of the window's controls.
chart_rect="184 16 297 257"
declare -A field_at=([Edit1]="132 34" [Edit2]="132 74" [Edit7]="132 274")
button1_at="148 324"
button2_at="312 324"

# Pixels of the pure red of the line inside the chart on a screenshot of the window.
red_pixels() {
    local x y width height
    read -r x y width height <<<"$chart_rect"
    convert "$1" -crop "${width}x${height}+${x}+${y}" +repage -depth 8 txt:- | grep -ci '#FF0000FF\|#FF0000 '
}

# Replaces a field's text as a user does: click into it, select everything, type.
type_into() {
    local field=$1 text=$2
    # shellcheck disable=SC2086
    x11_click "$window" ${field_at[$field]} || fail "could not click $field"
    x11_key "$window" ctrl+a || fail "could not select $field"
    x11_type "$window" "$text" || fail "could not type into $field"
}

click_button() {
    # shellcheck disable=SC2086
    x11_click "$window" $1 || fail "could not click at $1"
}

# Waits (bounded) until the chart shows at least, or at most, this many red pixels; prints
# the last count.
red_count=0
red_is() {
    x11_screenshot "$window" "$work/shot.png" || return
    red_count=$(red_pixels "$work/shot.png" || true)
    if [ "$1" = at-least ]; then [ "$red_count" -ge "$2" ]; else [ "$red_count" -le "$2" ]; fi
}
wait_red() {
    local status=0
    wait_until --while "$app_pid" "the program" "$X11_TIMEOUT" "$1 $2 red pixels in the chart" red_is "$@" ||
        status=$?
    echo "$red_count"
    return "$status"
}

x11_start

"$sinplot" >"$work/out.log" 2>&1 &
app_pid=$!
window=$(x11_find_window "График функции.") || fail "the window did not appear"
title=$(basename "$sinplot")
title="${title:0:1}$(tr '[:upper:]' '[:lower:]' <<<"${title:1}")"
title=${title%%.*}

# At start-up the axes are marked and no curve is drawn.
count=$(wait_red at-most 0) || fail "$count red pixels before any build"

# A build over -10 … 10 with a step of 0.05: the sine crosses the chart, hundreds of pixels red.
type_into Edit1 "-10"
type_into Edit2 "10"
type_into Edit7 "$(test_locale_typed 0.05)"
click_button "$button2_at"
count=$(wait_red at-least 300) || fail "only $count red pixels after the build"
echo "the curve: $count red pixels"
[ -n "${SINPLOT_SCREENSHOT:-}" ] && cp "$work/shot.png" "$SINPLOT_SCREENSHOT"

# Marking the axes with the same fields keeps the curve.
click_button "$button1_at"
count=$(wait_red at-least 300) || fail "the curve went on marking the axes ($count red pixels)"

# A bad field: the box comes up over the window with the application's title as caption.
# Letters of the keyboard's own map: xdotool types a character absent from it through a key it
# remaps for the moment, and a busy program that reads the key after the map is restored gets
# nothing, which leaves the valid step selected and the build good.
type_into Edit7 "step"
click_button "$button2_at"
box=$(x11_find_window "$title") || fail "no error box captioned \"$title\""
colours=0
box_drawn() {
    x11_screenshot "$box" "$work/box.png" && colours=$(identify -format '%k' "$work/box.png") && [ "$colours" -gt 8 ]
}
wait_until --while "$app_pid" "the program" "$X11_TIMEOUT" "the box drawn (more than 8 colours)" box_drawn ||
    fail "the box shows only $colours colours"
# The build emptied the series before it read the bad field.
count=$(wait_red at-most 0) || fail "$count red pixels left after the failed build"

# OK (Enter on the box's only button) closes it; the program runs on with its window.
x11_key "$box" Return || fail "could not press OK"
box_closed() { ! xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1; }
wait_until "$X11_TIMEOUT" "the box \"$title\" to close" box_closed || fail "the box stayed open after OK"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended with the box"
x11_find_window "График функции." 5 >/dev/null || fail "the window went away with the box"

# Mended field, the curve comes back: the window still takes clicks.
type_into Edit7 "$(test_locale_typed 0.05)"
click_button "$button2_at"
count=$(wait_red at-least 300) || fail "no curve after the mended field ($count red pixels)"

x11_close_window "$window" || fail "could not ask the window to close"
x11_wait_exit "$app_pid" || fail "the program did not end after its window was closed"
app_pid=
[ "$X11_EXIT_CODE" = 0 ] || { cat "$work/out.log" >&2; fail "exit code $X11_EXIT_CODE"; }
echo "PASS: fields typed, curve drawn, error box \"$title\" closed by OK, exit code 0"
