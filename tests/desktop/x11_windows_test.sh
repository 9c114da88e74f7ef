#!/usr/bin/env bash
# Proves that the window finder the X11 tests share (list_windows, through
# x11_windows.sh) counts the windows of one process: two TovraCalc processes
# on one display, each on a bus of its own, one with three windows and the
# other with one, are told apart, and the display's whole count is their
# sum; xdotool, asked apart, agrees whose each window is.
# Run it in a private session with a display:
#   tests/private_session.py --xvfb 1280x1024 -- tests/desktop/x11_windows_test.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/x11_windows.sh"
scratch=$(mktemp -d)
sessions=()
trap 'kill "${sessions[@]}" 2>/dev/null || true; rm -rf "$scratch"' EXIT

# Starts the program in a session of its own on this display; sets the
# variable named $1 to its process id.
start() {
    "$here/../private_session.py" --keep DISPLAY -- sh -c 'echo $$ >"$1"; exec "$2"' sh "$scratch/$1" "$program" \
        >/dev/null &
    sessions+=($!)
    for _ in $(seq 100); do
        [ -s "$scratch/$1" ] && break
        sleep 0.1
    done
    [ -s "$scratch/$1" ] || fail "process $1 did not start"
    printf -v "$1" %s "$(cat "$scratch/$1")"
}

start many
wait_for_windows 1 "$many"
start one
wait_for_windows 1 "$one"
focus_window "$(window_of "$many")"
xdotool key --clearmodifiers ctrl+n
wait_for_windows 2 "$many"
xdotool key --clearmodifiers ctrl+n
wait_for_windows 3 "$many"
wait_for_windows 1 "$one"
wait_for_windows 4
only=$(window_of "$one")
[ "$(xdotool getwindowpid "$only")" = "$one" ] || fail "the one window of process $one belongs to another"
for window in $(windows "$many"); do
    [ "$(xdotool getwindowpid "$window")" = "$many" ] || fail "window $window is not of process $many"
done

focus_window "$only"
xdotool key --clearmodifiers ctrl+q
wait_for_windows 0 "$one"
wait_for_windows 3 "$many"
focus_window "$(windows "$many" | head -n 1)"
xdotool key --clearmodifiers ctrl+q
wait_for_windows 0
echo "two processes with 3 and 1 windows counted apart, 4 in all; each process's windows are its own"
