#!/usr/bin/env bash
# Launches of the built program against each other, and against stand-in
# peers of the session bus, on one X display; each case with a bus runs on a
# session bus of its own. Every launch gives exactly one window.
# The peers group:
# - a second launch hands its window to the running process and ends with 0
#   at once; the first then has two windows, the new one marked with the
#   second launch's startup id, and Ctrl+Q in either ends it with 0;
# - a desktop's ActivateAction("new-window") opens one more;
# - a launch while the running process quits opens a window of its own;
# - a launch while the running process is stopped opens a window of its own
#   within 2 s, saying so in one line, and the running process, once it goes
#   on, opens no window for it;
# - a launch whose name owner answers with a text, not by taking the
#   window, opens a window of its own, saying so in one line, and never
#   tells that owner to open one;
# - requests with startup ids no launcher makes (too long for the X server,
#   or not printable ASCII), from a launch's environment or over the bus,
#   are ignored with a line each, their windows still open, and the running
#   process lives on;
# - with no usable session bus two launches are two processes, each with
#   its window within 2 s and ending with 0 on its own, neither writes a
#   file, and neither starts a bus (dbus-x11's dbus-launch would: it leaves
#   a daemon running and writes under HOME). Without a bus (the address
#   unset, pointing nowhere, or autolaunch:) neither says a word; where
#   something listens but is no bus (a socket that accepts and never
#   speaks, one that answers garbage, a stopped dbus-daemon) each says so
#   in one line.
# The races group (the first argument after the program):
# - the running process stopped as a launch asks it for the window, and let
#   go on either side of the moment its answer is due, round after round:
#   each round's launch has one window, in the running process or its own;
# - 12 cold launches at once on three cores: 12 windows in all.
# The storm group: N cold launches at once, the same way.
# Run it in a private session with a display; each case with a bus runs in a
# session of its own on that display:
#   tests/private_session.py --xvfb 1280x1024 -- tests/desktop/second_launch_test.sh PROGRAM [peers|races|storm N]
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

# Milliseconds since $1, an $EPOCHREALTIME.
elapsed_ms() {
    echo $(((${EPOCHREALTIME/./} - ${1/./}) / 1000))
}

# Starts the program with its standard error in $1 and waits for its one
# window: sets launched to its process id and took_ms to the time it took.
launch_timed() {
    local started=$EPOCHREALTIME
    "$program" 2>"$1" &
    launched=$!
    pids+=("$launched")
    wait_for_windows 1 "$launched"
    took_ms=$(elapsed_ms "$started")
}

# Starts a stand-in peer (tests/desktop/stand_in_peers.py) and waits until
# it says it is ready.
peer() {
    local said=$scratch/peer-$RANDOM
    /usr/bin/python3 "$(dirname "$self")/stand_in_peers.py" "$@" >"$said" &
    pids+=("$!")
    for _ in $(seq 100); do
        grep -q '^ready$' "$said" 2>/dev/null && return
        sleep 0.1
    done
    fail "the stand-in peer ($1) did not start"
}

# A dbus-daemon held still once it listens: connections reach its socket,
# and nothing answers them. Sets stopped_bus to its address.
start_stopped_bus() {
    local announced=$scratch/stopped-bus daemon
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$scratch/stopped" --print-address=1 \
        >"$announced" 2>"$scratch/stopped-bus.log" &
    daemon=$!
    pids+=("$daemon")
    for _ in $(seq 100); do
        grep -q '^unix:' "$announced" 2>/dev/null && break
        sleep 0.1
    done
    stopped_bus=$(head -n 1 "$announced")
    [ -n "$stopped_bus" ] || fail "the stand-in dbus-daemon did not start"
    kill -STOP "$daemon"
}

# Two launches with no usable session bus, named by $1: two processes, each
# with its window within 2 s and ending with 0 on its own; neither writes a
# file nor starts a bus. With $2, each says one line matching it; without,
# neither says a word.
case_off_the_bus() {
    local what=$1 says=${2:-} one two one_ms two_ms home=$scratch/home-$RANDOM
    mkdir "$home"
    export HOME=$home
    launch_timed "$scratch/one.err"
    one=$launched one_ms=$took_ms
    launch_timed "$scratch/two.err"
    two=$launched two_ms=$took_ms
    for ms in "$one_ms" "$two_ms"; do
        [ "$ms" -le 2000 ] || fail "with $what, a window took $ms ms to open"
    done
    quit_from "$(window_of "$one")"
    wait_for_end "$one" "the first of two processes"
    kill -0 "$two" 2>/dev/null || fail "quitting the first process ended the second"
    quit_from "$(window_of "$two")"
    wait_for_end "$two" "the second of two processes"
    for said in "$scratch/one.err" "$scratch/two.err"; do
        if [ -z "$says" ]; then
            [ ! -s "$said" ] || fail "with $what, the program said: $(head -n 3 "$said")"
        else
            [ "$(wc -l <"$said")" -eq 1 ] && grep -q -- "$says" "$said" ||
                fail "with $what, the program did not say in one line \"$says\": $(head -n 3 "$said")"
        fi
    done
    [ -z "$(ls -A "$home")" ] || fail "with $what, the program left $(cd "$home" && find . -mindepth 1 | head -n 3)"
    local daemon
    for daemon in $(pgrep -x dbus-daemon || true); do
        ! grep -qz "^HOME=$home\$" "/proc/$daemon/environ" 2>/dev/null ||
            fail "with $what, the program started a bus, dbus-daemon $daemon"
    done
    local said="nothing said"
    [ -z "$says" ] || said="each said so in one line"
    echo "with $what: two processes, their windows in $one_ms and $two_ms ms, each ended with 0, $said"
}

# A name owner that answers with a text: the launch is no hand-over.
case_owner_answers_text() {
    local calls=$scratch/owner.calls launch
    : >"$calls"
    peer owner "$calls"
    launch_timed "$scratch/launch.err"
    launch=$launched
    [ "$(wc -l <"$scratch/launch.err")" -eq 1 ] &&
        grep -q 'answered with "s", not by taking the window' "$scratch/launch.err" ||
        fail "the launch did not say in one line that the owner did not take the window: $(cat "$scratch/launch.err")"
    [ "$(cat "$calls")" = Offer ] || fail "the launch called the owner's $(tr '\n' ' ' <"$calls"), not Offer once"
    quit_from "$(window_of "$launch")"
    wait_for_end "$launch" "the launch that opened its own window"
    echo "a name owner that answered with a text: the launch opened its own window in $took_ms ms and told it nothing more"
}

# Sleeps until $2 milliseconds after $1, an $EPOCHREALTIME.
sleep_until() {
    local left=$(($2 - $(elapsed_ms "$1")))
    [ "$left" -le 0 ] || sleep "$(printf '0.%03d' "$left")"
}

# Waits for launch $1 to end with 0, having handed its window over, or to
# show a window of its own: sets outcome to handed or alone.
wait_for_outcome() {
    local pid=$1 status=0
    for _ in $(seq 100); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid" || status=$?
            [ "$status" -eq 0 ] || fail "a launch ended with status $status"
            outcome=handed
            return
        fi
        if [ -n "$(windows "$pid")" ]; then
            outcome=alone
            return
        fi
        sleep 0.1
    done
    fail "launch $pid neither ended nor opened a window"
}

# Closes each window of process $1 but $2, with Ctrl+W, and waits until they are gone.
close_all_but() {
    local pid=$1 kept=$2 window
    for window in $(windows "$pid" | grep -vx "$kept"); do
        focus_window "$window"
        xdotool key --clearmodifiers ctrl+w
    done
    wait_for_windows 1 "$pid"
}

# The running process held still as a launch asks it for the window, and
# let go again at a later moment each round, from at once to 100 ms after
# the launch stops waiting, as this machine runs the launch. Meanwhile the
# running process shares one core with two busy loops at a higher priority,
# as on a loaded machine: it may then be put aside between any two of its
# steps, such as reading the request and answering it, so that the answer
# is still on its way as the launch gives up. The loops run from each
# launch until its outcome is known. Each round ends with one window for
# the launch, in the running process or its own.
case_stopped_owner_race() {
    local rounds=$1 first kept launch started due round offset handed=0 alone=0 barrier loops=()
    local core=$(($(nproc) - 1))
    nice -n 19 taskset -c "$core" "$program" &
    first=$!
    pids+=("$first")
    wait_for_windows 1 "$first"
    kept=$(windows "$first")
    for _ in 1 2; do
        taskset -c "$core" sh -c 'while :; do :; done' &
        loops+=("$!")
        pids+=("$!")
    done
    kill -STOP "${loops[@]}"
    # When the answer is due: how long a launch takes to give up on a stopped process.
    kill -STOP "$first"
    started=$EPOCHREALTIME
    "$program" 2>"$scratch/due.err" &
    launch=$!
    pids+=("$launch")
    for _ in $(seq 500); do
        grep -q 'did not answer' "$scratch/due.err" && break
        sleep 0.005
    done
    due=$(elapsed_ms "$started")
    wait_for_windows 1 "$launch"
    kill "$launch"
    kill -CONT "$first"
    for round in $(seq "$rounds"); do
        offset=$(((due + 100) * (round - 1) / (rounds - 1)))
        kill -STOP "$first"
        kill -CONT "${loops[@]}"
        started=$EPOCHREALTIME
        "$program" 2>/dev/null &
        launch=$!
        pids+=("$launch")
        sleep_until "$started" "$offset"
        kill -CONT "$first"
        wait_for_outcome "$launch"
        kill -STOP "${loops[@]}"
        # Served after whatever the launch asked of the running process.
        barrier=round${round}_TIME0
        gdbus call --session --dest org.tovracalc.TovraCalc --object-path /org/tovracalc/TovraCalc \
            --method org.freedesktop.Application.Activate "{'desktop-startup-id': <'$barrier'>}" >/dev/null
        wait_for_marked_window "$first" "$barrier"
        # The kept window, the barrier's, and the launch's, wherever it is.
        [ "$(windows | wc -l)" -eq 3 ] ||
            fail "round $round, let go $offset ms after the launch ($outcome): $(($(windows | wc -l) - 2)) windows for it"
        if [ "$outcome" = alone ]; then
            alone=$((alone + 1))
            kill "$launch"
            wait_for_windows 0 "$launch"
        else
            handed=$((handed + 1))
        fi
        close_all_but "$first" "$kept"
    done
    [ "$handed" -gt 0 ] && [ "$alone" -gt 0 ] ||
        fail "the rounds did not straddle the moment the answer was due ($due ms): $handed handed over, $alone alone"
    echo "$rounds launches while the running process was stopped, let go 0 to $((due + 100)) ms" \
        "after each (a launch gave up at $due ms): $handed handed over, $alone opened their own; one window each"
}

# $1 cold launches at once on three cores, none running before: each ends
# having handed its window over or shows its own, and there are $1 windows
# in all, the one process that owns the name serving the others'.
case_parallel_launches() {
    local count=$1 launched_pids=() pid settled started owner ended=0 barrier=parallel_TIME0
    started=$EPOCHREALTIME
    for _ in $(seq "$count"); do
        taskset -c 0-2 "$program" 2>/dev/null &
        launched_pids+=("$!")
        pids+=("$!")
    done
    for _ in $(seq 1200); do
        settled=0
        for pid in "${launched_pids[@]}"; do
            if ! kill -0 "$pid" 2>/dev/null || [ -n "$(windows "$pid")" ]; then
                settled=$((settled + 1))
            fi
        done
        [ "$settled" -eq "$count" ] && break
        sleep 0.1
    done
    [ "$settled" -eq "$count" ] || fail "$((count - settled)) of $count launches neither ended nor showed a window"
    local all_settled_ms
    all_settled_ms=$(elapsed_ms "$started")
    for pid in "${launched_pids[@]}"; do
        kill -0 "$pid" 2>/dev/null && continue
        wait "$pid" || fail "a launch ended with status $?"
        ended=$((ended + 1))
    done
    owner=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.GetConnectionUnixProcessID org.tovracalc.TovraCalc | sed 's/[^0-9]*uint32 \([0-9]*\).*/\1/')
    gdbus call --session --dest org.tovracalc.TovraCalc --object-path /org/tovracalc/TovraCalc \
        --method org.freedesktop.Application.Activate "{'desktop-startup-id': <'$barrier'>}" >/dev/null
    wait_for_marked_window "$owner" "$barrier"
    local total
    total=$(windows | wc -l)
    [ "$total" -eq $((count + 1)) ] || fail "$count cold launches at once gave $((total - 1)) windows"
    echo "$count cold launches at once on three cores: $count windows in $all_settled_ms ms," \
        "$ended handed over to the one owner, $((count - ended - 1)) in processes of their own"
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

# A case off the bus: an address, what the case is, and what each launch says.
off_the_bus() {
    DBUS_SESSION_BUS_ADDRESS=$1 TOVRACALC_CASE=off_the_bus "$self" "$program" "${@:2}"
}

case "${2:-peers}" in
peers)
    for quit_in in first newest; do
        own_session second_launch "$quit_in"
    done
    own_session launch_while_quitting 5
    for case in stopped_owner owner_answers_text hostile_startup_ids; do
        own_session "$case"
    done
    (unset DBUS_SESSION_BUS_ADDRESS && TOVRACALC_CASE=off_the_bus "$self" "$program" "the address unset")
    off_the_bus "unix:path=$scratch/no-bus" "an address where nothing listens"
    off_the_bus autolaunch: "the address autolaunch:"
    peer mute "$scratch/mute"
    off_the_bus "unix:path=$scratch/mute" "a socket that accepts and never speaks" "session bus did not answer within 500 ms"
    peer garbage "$scratch/garbage"
    off_the_bus "unix:path=$scratch/garbage" "a socket that answers garbage" "does not answer as a D-Bus server"
    start_stopped_bus
    off_the_bus "$stopped_bus" "a stopped dbus-daemon" "session bus did not answer within 500 ms"
    ;;
races)
    own_session stopped_owner_race 30
    own_session parallel_launches 12
    ;;
storm)
    own_session parallel_launches "$3"
    ;;
*)
    fail "no group of cases \"$2\": peers, races or storm N"
    ;;
esac
