#!/usr/bin/env bash
# Proves that the program, started on an X display with no window manager,
# maps one 400 x 500 window titled "TovraCalc"; that Ctrl+N opens a second
# such window 30 px right of and below it and Ctrl+W closes that one alone;
# and that Ctrl+Q then ends the program with 0.
# Run it in a private session with a display, whose bus makes the program it
# starts the only TovraCalc there:
#   tests/private_session.py --xvfb 1024x768 -- tests/desktop/window_e2e.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")

source "$(dirname "$(realpath "$0")")/x11_windows.sh"

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

check_size() {
    local geometry width height
    geometry=$(xwininfo -id "$1")
    width=$(awk '/^  Width:/ {print $2}' <<<"$geometry")
    height=$(awk '/^  Height:/ {print $2}' <<<"$geometry")
    [ "$width" = 400 ] && [ "$height" = 500 ] || fail "window is ${width}x${height}, not 400x500"
}

position() {
    xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}'
}

wait_for_windows 1
first=$(windows)
check_size "$first"

focus_window "$first"
xdotool key --clearmodifiers ctrl+n
wait_for_windows 2
second=$(windows | grep -vx "$first")
check_size "$second"
read -r x1 y1 < <(position "$first")
read -r x2 y2 < <(position "$second")
[ $((x2 - x1)) -eq 30 ] && [ $((y2 - y1)) -eq 30 ] ||
    fail "the new window is at $x2,$y2, not 30 px right of and below $x1,$y1"

focus_window "$second"
xdotool key --clearmodifiers ctrl+w
wait_for_windows 1
[ "$(windows)" = "$first" ] || fail "Ctrl+W closed another window than its own"
kill -0 "$pid" 2>/dev/null || fail "the program ended with a window still open"

focus_window "$first"
xdotool key --clearmodifiers ctrl+q
wait_for_end "$pid" "the program, on Ctrl+Q,"
trap - EXIT
echo "window 400x500 titled TovraCalc; Ctrl+N opened a second at +30,+30, Ctrl+W closed it alone; Ctrl+Q ended with 0"
