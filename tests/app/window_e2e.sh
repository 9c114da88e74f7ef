#!/usr/bin/env bash
# Starts the built program on an X display (run it under xvfb-run), checks that
# it maps one 400 x 500 window titled "TovraCalc", and that Ctrl+Q ends it with 0.
set -euo pipefail
program=$1

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=""
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^TovraCalc$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "no visible window titled TovraCalc appeared" >&2; exit 1; }

geometry=$(xwininfo -id "$window")
width=$(awk '/^  Width:/ {print $2}' <<<"$geometry")
height=$(awk '/^  Height:/ {print $2}' <<<"$geometry")
[ "$width" = 400 ] && [ "$height" = 500 ] || { echo "window is ${width}x${height}, not 400x500" >&2; exit 1; }

xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers ctrl+q

status=0
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the program did not end on Ctrl+Q" >&2
    exit 1
fi
wait "$pid" || status=$?
trap - EXIT
[ "$status" -eq 0 ] || { echo "the program ended with status $status" >&2; exit 1; }
echo "window 400x500 titled TovraCalc; Ctrl+Q ended it with status 0"
