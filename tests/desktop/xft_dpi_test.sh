#!/usr/bin/env bash
# The desktop's text scaling on X11 scales the whole window: GNOME's Large
# Text, text scaling factor and display scale set Xft.dpi in the root
# window's resources, which Qt takes as a scale of dpi / 96. At 96, 120, 144
# and 192 dpi the window opens at 400 x 500 times that scale.
# Run it in a private session with a display:
#   tests/private_session.py --xvfb 1280x1024 -- tests/desktop/xft_dpi_test.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
. "$(dirname "$(realpath "$0")")/x11_windows.sh"

# The size the server gives the one visible window once it is $1, or fails.
wait_for_size() {
    local expected=$1 window size=
    for _ in $(seq 100); do
        window=$(windows | head -n 1)
        if [ -n "$window" ]; then
            size=$(xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
        fi
        [ "$size" = "$expected" ] && return
        sleep 0.1
    done
    fail "at Xft.dpi $dpi the window is ${size:-not shown}, not $expected"
}

for row in 96:400x500 120:500x625 144:600x750 192:800x1000; do
    dpi=${row%%:*}
    xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi
"
    "$program" &
    pid=$!
    wait_for_size "${row#*:}"
    focus_window "$(windows | head -n 1)"
    xdotool key ctrl+q
    wait_for_end "$pid" "TovraCalc at Xft.dpi $dpi"
    echo "Xft.dpi $dpi: ${row#*:}"
done
