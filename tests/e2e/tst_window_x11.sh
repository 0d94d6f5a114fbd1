#!/usr/bin/env bash
# The real program under a real X server: its window appears with its caption at its outer
# bounds, takes keys without closing, and a user's close ends the program with exit code 0.
# Usage: tst_window_x11.sh SINPLOT X11_CLOSE_WINDOW [framed]
# With "framed" a window manager draws a frame around the window, and the frame is what must
# lie at the outer bounds; without, the client area does.
set -Eeuo pipefail

sinplot=$1
export X11_CLOSE_HELPER=$2
framed=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x11_session.sh
source "$here/x11_session.sh"
# under the locale the test is run with (ru_RU.UTF-8 unless told otherwise)
source "$here/test_locale.sh"

test_need Xvfb xvfb
test_need xdotool xdotool
[ "$framed" = framed ] && test_need openbox openbox
test_locale_begin
x11_test_begin tst_window_x11

x11_start
[ "$framed" = framed ] && x11_start_window_manager

# Under another file name the title follows it (first letter as is, the rest lowered, cut at
# the first dot); Qt hands the title to the window system as the window's class.
cp "$sinplot" "$work/SinPlot.Bin"
# The program reads no command line: arguments of its own kind change nothing.
"$work/SinPlot.Bin" --help no-such-file.txt >"$work/out.log" 2>&1 &
app_pid=$!

window=$(x11_find_window "График функции.") || fail "the window did not appear"
# A frame arrives after the window is shown, and the program then corrects its size once:
# wait (bounded) for the bounds to settle.
expected="200 108 544 375"
at_bounds() {
    geometry=$(x11_outer_geometry "$window") && [ "$geometry" = "$expected" ]
}
wait_until "$X11_TIMEOUT" "the window at its outer bounds \"$expected\" (x y width height)" at_bounds ||
    fail "window at \"$geometry\", expected \"$expected\" (x y width height)"
if [ "$framed" = framed ]; then
    client=$(x11_window_geometry "$window")
    [ "$client" != "$expected" ] || fail "the window manager drew no frame"
else
    client=$expected
fi

wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = //p')
[[ "$wm_class" == *', "Sinplot"' ]] || fail "window class $wm_class, expected the title \"Sinplot\""

# More than a flat fill: the controls were drawn (a busy program may draw a moment after it
# is shown).
colours=0
drawn() {
    x11_screenshot "$window" "$work/window.png" && colours=$(identify -format '%k' "$work/window.png") &&
        [ "$colours" -gt 8 ]
}
wait_until --while "$app_pid" "the program" "$X11_TIMEOUT" "the window's controls drawn (more than 8 colours)" drawn ||
    fail "the window shows only $colours colours"
size=$(identify -format '%w %h' "$work/window.png")
[ "$size" = "$(cut -d' ' -f3,4 <<<"$client")" ] || fail "screenshot is $size, the client area $client"

# Keys a user may press in a field or on a button never close the window. One call: they all
# reach this window, none opens another or presses a button (Return reaches the first field,
# which ignores it), and the program moves the focus on each Tab before it reads the next key.
x11_key "$window" Escape Return Tab Tab Tab Tab Tab Tab Tab Escape || fail "keys not sent"
x11_type "$window" "1,5" || fail "text not typed"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended on keys"
x11_find_window "График функции." 5 >/dev/null || fail "the window went away on keys"

x11_close_window "$window" || fail "could not ask the window to close"
x11_wait_exit "$app_pid" || fail "the program did not end after its window was closed"
app_pid=
[ "$X11_EXIT_CODE" = 0 ] || { cat "$work/out.log" >&2; fail "exit code $X11_EXIT_CODE"; }
frame=
[ "$framed" = framed ] && frame="with its frame "
echo "PASS: window ${frame}at 200,108 544x375, closed by the user, exit code 0"
