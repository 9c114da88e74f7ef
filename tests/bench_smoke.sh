#!/usr/bin/env bash
# Runs the benchmarks once, briefly, so a broken benchmark is noticed; the
# figures themselves come from ./dev bench on a release build. Each probe
# has a session bus of its own, where only its TovraCalc runs.
set -euo pipefail
bench=$1
app=$2
dbus-run-session -- xvfb-run -a -s "-screen 0 800x600x24" "$bench/startup_probe" 1 1 1 \
    "TovraCalc=16de3c:$app" "floor=efefef:$bench/floor_window"
dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1200x24" "$bench/window_probe" "$app" 3
dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1200x24" "$bench/launch_probe" "$app" 2
QT_QPA_PLATFORM=offscreen "$bench/response_benchmark" --benchmark_min_time=0.001
