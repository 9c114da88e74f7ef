#!/usr/bin/env bash
# Runs the built program traced with strace, in its own D-Bus session on a
# virtual display, with an empty HOME and XDG folders. Drives a calculation
# and the About flow up to the unlock notice, then quits. Fails if any file
# appeared under HOME, the XDG folders or the working folder, if the program
# opened any of them for writing, or opened any socket that is not AF_UNIX.
set -euo pipefail
program=$(realpath "$1")
self=$(realpath "$0")

if [ -z "${TOVRACALC_INSIDE:-}" ]; then
    root=$(mktemp -d)
    trap 'rm -rf "$root"' EXIT
    mkdir -p "$root"/{home,config,data,cache,state,runtime,work}
    chmod 700 "$root/runtime"
    export HOME=$root/home XDG_CONFIG_HOME=$root/config XDG_DATA_HOME=$root/data XDG_CACHE_HOME=$root/cache \
        XDG_STATE_HOME=$root/state XDG_RUNTIME_DIR=$root/runtime TOVRACALC_INSIDE=$root
    cd "$root/work"
    dbus-run-session -- "$(dirname "$self")/../on_xvfb.sh" 1024x768 "$self" "$program"
    exit
fi

root=$TOVRACALC_INSIDE
. "$(dirname "$self")/x11_windows.sh"
trace=$(mktemp)
# LeakSanitizer cannot run under ptrace; the other tests of a sanitizer build check leaks.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    strace -f -qq -o "$trace" -e trace=%file,%network "$program" &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^TovraCalc$' | head -n 1)
focus_window "$window"
# The open notice: the visible window named like ours that is not the main one.
notice() {
    local found
    for _ in $(seq 50); do
        found=$(xdotool search --onlyvisible --name '^TovraCalc$' | grep -vx "$window" | head -n 1 || true)
        [ -n "$found" ] && { echo "$found"; return; }
        sleep 0.1
    done
}
# Answers the open notice with Return, its "OK", and waits until it has
# gone; fails when none is open or it stays.
answer_notice() {
    local box
    box=$(notice)
    [ -n "$box" ] || { echo "no notice opened" >&2; kill "$pid"; exit 1; }
    focus_window "$box"
    xdotool key Return
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name '^TovraCalc$' | grep -qx "$box" || return 0
        sleep 0.1
    done
    echo "the notice stayed open after Return" >&2
    kill "$pid"
    exit 1
}

# Amount 100, Tab to Calculate and press it; press About five times, each
# notice answered with "OK"; the fifth brings the unlock notice.
xdotool type --delay 20 100
xdotool key --delay 50 Tab Tab Return
for _ in 1 2 3 4 5; do
    xdotool mousemove --window "$window" 200 438 click 1
    answer_notice
done
answer_notice
windows=$(xdotool search --onlyvisible --name '^TovraCalc$' | wc -l)
focus_window "$window"
xdotool key ctrl+q
wait "$pid"

failures=0
if [ "$windows" -ne 1 ]; then
    echo "expected only the window after the unlock notice, saw $windows windows" >&2
    failures=1
fi
# The runtime folder also holds the session bus's own files; the trace below
# covers what the program itself writes there.
created=$(cd "$root" && find home config data cache state work -mindepth 1)
if [ -n "$created" ]; then
    echo "files appeared:" >&2
    echo "$created" >&2
    failures=1
fi
written=$(grep -E 'open(at)?\(.*O_(WRONLY|RDWR|CREAT)' "$trace" | grep -F "$root" || true)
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
