#!/usr/bin/env bash
# Proves that the program stores nothing and talks to no network: traced with
# strace in a private session (empty HOME and XDG folders, a session bus of
# its own) on a virtual display, it calculates, shows the maker's notice five
# times and then the unlock notice, and quits. The unlock is the one change
# of state a program might keep for the next run, so it is part of the trace.
# Fails if any file appeared under HOME, the XDG folders or the working
# folder, if the program opened any of them for writing, or opened any
# socket that is not AF_UNIX.
# Run it in a private session with a display:
#   tests/private_session.py --xvfb 1024x768 -- tests/desktop/stores_nothing.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
self=$(realpath "$0")
work=${TOVRACALC_SESSION:?run it under tests/private_session.py}/work
mkdir "$work"
cd "$work"
. "$(dirname "$self")/x11_windows.sh"
trace=$(mktemp)
# LeakSanitizer cannot run under ptrace; the other tests of a sanitizer build check leaks.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    strace -f -qq -o "$trace" -e trace=%file,%network "$program" &
pid=$! # strace's: it ends as the program does
wait_for_windows 1
window=$(windows)
focus_window "$window"
# The open notice: the visible window of the program that is not the main one.
notice() {
    local found
    for _ in $(seq 100); do
        found=$(windows | grep -vx "$window" | head -n 1 || true)
        [ -n "$found" ] && { echo "$found"; return; }
        sleep 0.1
    done
}
# Answers the open notice with Return, its "OK", waits until it has gone
# and gives the window the keys back; fails when none is open or it stays.
answer_notice() {
    local box
    box=$(notice)
    [ -n "$box" ] || { echo "no notice opened" >&2; kill "$pid"; exit 1; }
    focus_window "$box"
    xdotool key Return
    for _ in $(seq 100); do
        windows | grep -qx "$box" || { focus_window "$window"; return 0; }
        sleep 0.1
    done
    echo "the notice stayed open after Return" >&2
    kill "$pid"
    exit 1
}

# Amount 100, Tab to Calculate and press it; Tab past the result box to
# About and press it five times, each notice answered with "OK", which gives
# the keys back to About; the fifth brings the unlock notice.
xdotool type 100
xdotool key Tab Tab Return Tab Tab
for _ in 1 2 3 4 5; do
    xdotool key space
    answer_notice
done
answer_notice
windows=$(windows | wc -l)
xdotool key ctrl+q
wait "$pid"

failures=0
if [ "$windows" -ne 1 ]; then
    echo "expected only the window after the unlock notice, saw $windows windows" >&2
    failures=1
fi
# The runtime folder also holds the session bus's own files; the trace below
# covers what the program itself writes there.
created=$(find "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$work" -mindepth 1)
if [ -n "$created" ]; then
    echo "files appeared:" >&2
    echo "$created" >&2
    failures=1
fi
written=$(grep -E 'open(at)?\(.*O_(WRONLY|RDWR|CREAT)' "$trace" | grep -F "$TOVRACALC_SESSION" || true)
if [ -n "$written" ]; then
    echo "opened for writing under the test folders:" >&2
    echo "$written" >&2
    failures=1
fi
sockets=$(grep -E 'socket\(' "$trace" | grep -v 'AF_UNIX' || true)
if [ -n "$sockets" ]; then
    echo "non-local sockets:" >&2
    echo "$sockets" >&2
    failures=1
fi
echo "traced $(wc -l <"$trace") file and network calls; $(grep -c 'socket(AF_UNIX' "$trace" || true) local sockets; five maker notices and the unlock notice answered"
rm -f "$trace"
exit "$failures"
