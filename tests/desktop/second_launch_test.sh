#!/usr/bin/env bash
# Launches of the built program against each other on one X display, each
# case on a session bus of its own:
# - a second launch hands its window to the running process and ends with 0
#   at once; the first then has two windows, the new one marked with the
#   second launch's startup id, and Ctrl+Q in either ends it with 0;
# - a desktop's ActivateAction("new-window") opens one more;
# - a launch while the running process quits opens a window of its own;
# - a launch while the running process is stopped opens a window of its own
#   within 2 s, saying so in one line, and the running process, once it goes
#   on, opens no window for it;
# - requests with startup ids no launcher makes (too long for the X server,
#   or not printable ASCII), from a launch's environment or over the bus,
#   are ignored with a line each, their windows still open, and the running
#   process lives on;
# - with no session bus (the address unset, or pointing nowhere) two
#   launches are two processes, each ending with 0 on its own, neither says
#   a word about the bus, and none starts one (dbus-x11's dbus-launch would:
#   it leaves a daemon running and writes under HOME).
# Run it in a private session with a display; each case with a bus runs in a
# session of its own on that display:
#   tests/private_session.py --xvfb 1280x1024 -- tests/desktop/second_launch_test.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
self=$(realpath "$0")
scratch=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill -CONT "$pid" 2>/dev/null && kill "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT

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
        "$program" &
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

# The running process held still while a launch asks it for a window.
case_stopped_owner() {
    local first second started
    "$program" &
    first=$!
    pids+=("$first")
    wait_for_windows 1 "$first"
    kill -STOP "$first"
    started=$SECONDS
    "$program" 2>"$scratch/launch.err" &
    second=$!
    pids+=("$second")
    wait_for_windows 1 "$second"
    [ $((SECONDS - started)) -le 2 ] || fail "the launch took $((SECONDS - started)) s to open its own window"
    [ "$(wc -l <"$scratch/launch.err")" -eq 1 ] && grep -q 'did not answer' "$scratch/launch.err" ||
        fail "the launch did not say in one line that the running TovraCalc did not answer: $(cat "$scratch/launch.err")"
    kill -CONT "$first"
    # Served after the launch's request, and marked: once its window shows,
    # a window for the launch would have shown before it.
    gdbus call --session --dest org.tovracalc.TovraCalc --object-path /org/tovracalc/TovraCalc \
        --method org.freedesktop.Application.Activate "{'desktop-startup-id': <'barrier_TIME0'>}" >/dev/null
    wait_for_marked_window "$first" barrier_TIME0
    [ "$(windows "$first" | wc -l)" -eq 2 ] ||
        fail "the running process opened $(($(windows "$first" | wc -l) - 1)) windows after it went on, not 1"
    quit_from "$(window_of "$second")"
    wait_for_end "$second" "the launch that opened its own window"
    quit_from "$(windows "$first" | head -n 1)"
    wait_for_end "$first" "the process that was stopped"
    echo "a launch while the running process was stopped opened its own window in $((SECONDS - started)) s or less; the process opened none for it"
}

# Waits until a window of process $1 carries startup id $2.
wait_for_marked_window() {
    local pid=$1 id=$2 window
    for _ in $(seq 100); do
        for window in $(windows "$pid"); do
            xprop -id "$window" _NET_STARTUP_ID 2>/dev/null | grep -q "\"$id\"" && return
        done
        sleep 0.1
    done
    fail "no window of process $pid carries the startup id $id"
}

# Sends Activate with a desktop-startup-id of the given length, as any
# program on the bus could; gdbus cannot take an argument that long.
activate_with_long_startup_id() {
    /usr/bin/python3 - "$1" <<'PYTHON'
import sys
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
data = {"desktop-startup-id": GLib.Variant("s", "x" * int(sys.argv[1]))}
bus.call_sync("org.tovracalc.TovraCalc", "/org/tovracalc/TovraCalc", "org.freedesktop.Application",
              "Activate", GLib.Variant("(a{sv})", (data,)), None, Gio.DBusCallFlags.NONE, 60000, None)
PYTHON
}

case_hostile_startup_ids() {
    local first count=1 id
    "$program" 2>"$scratch/first.err" &
    first=$!
    pids+=("$first")
    wait_for_windows 1 "$first"
    for id in "$(printf 'x%.0s' $(seq 5000))" "launcher TIME0" "$(printf 'launcherTIME0')"; do
        DESKTOP_STARTUP_ID=$id timeout 10 "$program" 2>"$scratch/launch.err" ||
            fail "a launch with a malformed startup id ended with $?"
        grep -q 'ignoring DESKTOP_STARTUP_ID' "$scratch/launch.err" ||
            fail "a launch did not say it ignored its malformed startup id: $(cat "$scratch/launch.err")"
        count=$((count + 1))
        wait_for_windows "$count" "$first"
    done
    # Over the maximum length of an X request.
    activate_with_long_startup_id $((17 * 1024 * 1024)) || fail "Activate with a 17 MB startup id failed"
    count=$((count + 1))
    wait_for_windows "$count" "$first"
    kill -0 "$first" 2>/dev/null || fail "the running process ended on a malformed startup id"
    [ "$(grep -c "ignoring a request's desktop-startup-id" "$scratch/first.err")" -eq 1 ] ||
        fail "the running process did not say once that it ignored the 17 MB startup id: $(head -c 300 "$scratch/first.err")"
    quit_from "$(windows "$first" | head -n 1)"
    wait_for_end "$first" "the process after the malformed startup ids"
    echo "malformed startup ids from three launches and over the bus: ignored, every window opened, the process lived on"
}

# Two processes with no bus between them; each must say nothing about it.
case_no_bus() {
    local one two home=$scratch/home-$RANDOM
    mkdir "$home"
    export HOME=$home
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
    [ -z "$(ls -A "$home")" ] || fail "without a session bus the program left $(cd "$home" && find . -mindepth 1 | head -n 3)"
    local daemon
    for daemon in $(pgrep -x dbus-daemon || true); do
        ! grep -qz "^HOME=$home\$" "/proc/$daemon/environ" 2>/dev/null ||
            fail "without a session bus the program started a bus, dbus-daemon $daemon"
    done
    echo "without a session bus ($1): two processes, each ended with 0, nothing said"
}

# Each case runs as this script again, so it can sit inside a session of its
# own; the case's arguments follow the program's path.
if [ -n "${TOVRACALC_CASE:-}" ]; then
    "case_$TOVRACALC_CASE" "${@:2}"
    exit
fi

# A case in a private session of its own on this display, with a bus of its own.
own_session() {
    "$(dirname "$self")/../private_session.py" --keep DISPLAY --env TOVRACALC_CASE="$1" -- "$self" "$program" "${@:2}"
}

for quit_in in first newest; do
    own_session second_launch "$quit_in"
done
own_session launch_while_quitting 5
for case in stopped_owner hostile_startup_ids; do
    own_session "$case"
done
(unset DBUS_SESSION_BUS_ADDRESS && TOVRACALC_CASE=no_bus "$self" "$program" "address unset")
DBUS_SESSION_BUS_ADDRESS=unix:path=$scratch/no-bus TOVRACALC_CASE=no_bus "$self" "$program" "address unreachable"
