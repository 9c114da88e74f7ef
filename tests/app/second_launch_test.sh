#!/usr/bin/env bash
# Launches of the built program against each other on an X display of their
# own (Xvfb, numbered by the server itself, so that tests running at the same
# time never share one), each case on a session bus of its own:
# - a second launch hands its window to the running process and ends with 0
#   at once; the first then has two windows, the new one marked with the
#   second launch's startup id, and Ctrl+Q in either ends it with 0;
# - a desktop's ActivateAction("new-window") opens one more;
# - a launch while the running process quits opens a window of its own;
# - with no session bus (the address unset, or pointing nowhere) two
#   launches are two processes, each ending with 0 on its own, and neither
#   says a word about the bus.
set -euo pipefail
program=$(realpath "$1")
self=$(realpath "$0")
scratch=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT
chmod 700 "$scratch"
export XDG_RUNTIME_DIR=$scratch

source "$(dirname "$self")/x11_windows.sh"

quit_from() {
    focus_window "$1"
    xdotool key --clearmodifiers ctrl+q
}

case_second_launch() {
    local quit_in=$1
    "$program" &
    local first=$!
    pids+=("$first")
    wait_for_windows 1 "$first"
    local before=$SECONDS status=0 old new
    old=$(windows "$first")
    # As an X11 launcher starts it, with a startup id for its notification.
    DESKTOP_STARTUP_ID=launcher-test_TIME0 timeout 10 "$program" || status=$?
    [ "$status" -eq 0 ] || fail "the second launch ended with status $status"
    [ $((SECONDS - before)) -le 2 ] || fail "the second launch took $((SECONDS - before)) s to end"
    wait_for_windows 2 "$first"
    [ "$(windows | wc -l)" -eq 2 ] || fail "a window belongs to another process than the first"
    new=$(windows "$first" | grep -vx "$old")
    xprop -id "$new" _NET_STARTUP_ID | grep -q '"launcher-test_TIME0"' ||
        fail "the new window does not carry the launcher's startup id: $(xprop -id "$new" _NET_STARTUP_ID)"
    gdbus call --session --dest org.tovracalc.TovraCalc --object-path /org/tovracalc/TovraCalc \
        --method org.freedesktop.Application.ActivateAction new-window '[]' '{}' >/dev/null
    wait_for_windows 3 "$first"
    local target
    case "$quit_in" in
    first) target=$(windows "$first" | head -n 1) ;;
    newest) target=$(windows "$first" | tail -n 1) ;;
    esac
    quit_from "$target"
    wait_for_end "$first" "the one process, on Ctrl+Q in its $quit_in window,"
    echo "second launch handed over; Ctrl+Q in the $quit_in window ended the one process with 0"
}

# A launch while the running process quits: Ctrl+Q, then the process is
# held still once its windows are gone, before it can end. The launch must
# not wait for it: it takes the name and opens a window of its own.
case_launch_while_quitting() {
    local round first second
    for round in $(seq "$1"); do
        "$program" &
        first=$!
        pids+=("$first")
        wait_for_windows 1 "$first"
        quit_from "$(window_of "$first")"
        wait_for_windows 0 "$first"
        kill -STOP "$first" 2>/dev/null || true
        timeout 10 "$program" &
        second=$!
        pids+=("$second")
        wait_for_windows 1 "$second"
        kill -CONT "$first" 2>/dev/null || true
        wait_for_end "$first" "the quitting process of round $round"
        quit_from "$(window_of "$second")"
        wait_for_end "$second" "the launch of round $round"
    done
    echo "$1 launches while the running process quit: each opened a window of its own"
}

# Two processes with no bus between them; each must say nothing about it.
case_no_bus() {
    local one two
    "$program" 2>"$scratch/one.err" &
    one=$!
    pids+=("$one")
    wait_for_windows 1 "$one"
    "$program" 2>"$scratch/two.err" &
    two=$!
    pids+=("$two")
    wait_for_windows 1 "$two"
    quit_from "$(window_of "$one")"
    wait_for_end "$one" "the first of two processes"
    kill -0 "$two" 2>/dev/null || fail "quitting the first process ended the second"
    quit_from "$(window_of "$two")"
    wait_for_end "$two" "the second of two processes"
    for said in "$scratch/one.err" "$scratch/two.err"; do
        [ ! -s "$said" ] || fail "without a session bus the program said: $(head -n 3 "$said")"
    done
    echo "without a session bus ($1): two processes, each ended with 0, nothing said"
}

# Each case runs as this script again, so it can sit inside its own
# dbus-run-session; the case's arguments follow the program's path.
if [ -n "${TOVRACALC_CASE:-}" ]; then
    "case_$TOVRACALC_CASE" "${@:2}"
    exit
fi

# -noreset: between cases no client is left, and a server that resets then
# refuses the next case's first connection while it does.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$scratch/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    sleep 0.05
done
[ -s "$scratch/display" ] || fail "Xvfb cannot start"
export DISPLAY=:$(head -n 1 "$scratch/display")

for quit_in in first newest; do
    TOVRACALC_CASE=second_launch dbus-run-session -- "$self" "$program" "$quit_in" \
        2> >(grep -v 'Failed to set fd limit' >&2)
done
TOVRACALC_CASE=launch_while_quitting dbus-run-session -- "$self" "$program" 5 \
    2> >(grep -v 'Failed to set fd limit' >&2)
(unset DBUS_SESSION_BUS_ADDRESS && TOVRACALC_CASE=no_bus "$self" "$program" "address unset")
DBUS_SESSION_BUS_ADDRESS=unix:path=$scratch/no-bus TOVRACALC_CASE=no_bus "$self" "$program" "address unreachable"
