#!/usr/bin/env bash
# Runs the benchmarks built in BENCH_DIR against PROGRAM: start-up, footprint
# and idle CPU of TovraCalc against a bare Qt window, new windows' first frame
# and memory, and a second launch while TovraCalc runs, on Xvfb; then the
# response benchmark through the real widgets and the heap as the contrast
# look is switched back and forth, offscreen. Each probe runs in a
# private session (tests/private_session.py) with a session bus of its own,
# where only its TovraCalc runs. "smoke" runs each
# once, briefly, so that a broken benchmark is noticed; its figures mean
# nothing.
#
# Usage: run.sh BENCH_DIR PROGRAM RUNS|smoke
set -euo pipefail
bench=$1
here=$(dirname "$(realpath "$0")")
program=$2
if [ "$3" = smoke ]; then
    startup=(1 1 1) cycles=(3) launches=(2) response=(--benchmark_min_time=0.001) switches=(1 10) chatter=.
else
    # The figures' tables are easier to read without Qt's chatter; a
    # component of the private session that cannot start still says so.
    startup=("$3" 5 11) cycles=() launches=() switches=(3 10000) chatter='^private session:'
    response=(--benchmark_repetitions=10 --benchmark_report_aggregates_only=true)
fi

session=$here/../tests/private_session.py
echo "== start-up and footprint on Xvfb ($(date -u +%F), $(nproc) cores)"
"$session" --xvfb 800x600 -- "$bench/startup_probe" "${startup[@]}" \
    "TovraCalc=16de3c:$program" "floor=efefef:$bench/floor_window" 2> >(grep -- "$chatter" >&2 || true)
echo
echo "== windows opened with Ctrl+N and closed with Ctrl+W on Xvfb"
"$session" --xvfb 1280x1200 -- "$bench/window_probe" "$program" "${cycles[@]}" \
    2> >(grep -- "$chatter" >&2 || true)
echo
echo "== a second launch while TovraCalc runs, on Xvfb"
"$session" --xvfb 1280x1200 -- "$bench/launch_probe" "$program" "${launches[@]}" \
    2> >(grep -- "$chatter" >&2 || true)
echo
echo "== response through the real widgets (offscreen)"
"$session" --env QT_QPA_PLATFORM=offscreen -- "$bench/response_benchmark" "${response[@]}"
echo
echo "== the heap as the contrast look is switched on and off (offscreen)"
"$session" --env QT_QPA_PLATFORM=offscreen -- "$bench/contrast_toggle_probe" "${switches[@]}" \
    2> >(grep -- "$chatter" >&2 || true)
