#!/usr/bin/env bash
# D-Bus activation of an installed TovraCalc: on a session bus that knows the
# prefix's service files, a call on the program's name with no TovraCalc
# running starts one, which opens one window; launching the installed
# desktop entry with gio, which activates it over D-Bus, opens a second
# window in that same process; Ctrl+Q ends it with 0. A call that asks for
# no window (an introspection) starts one that opens none and ends by itself.
# Run it in a private session with a display whose bus reads the prefix's
# service folder (the bus takes its folders from XDG_DATA_DIRS as it starts):
#   tests/private_session.py --env XDG_DATA_DIRS=PREFIX/share:/usr/share --xvfb 1024x768 -- \
#       tests/desktop/bus_activation_test.sh PREFIX
set -euo pipefail
prefix=$(realpath "$1")

source "$(dirname "$(realpath "$0")")/x11_windows.sh"

[ -z "$(windows)" ] || fail "a TovraCalc window is open before the test"
gdbus call --session --dest org.tovracalc.TovraCalc --object-path /org/tovracalc/TovraCalc \
    --method org.freedesktop.Application.Activate '{}' >/dev/null
wait_for_windows 1
pid=$(xdotool getwindowpid "$(windows)")
trap 'kill "$pid" 2>/dev/null || true' EXIT
[ "$(readlink "/proc/$pid/exe")" = "$prefix/bin/tovracalc" ] || fail "the bus started $(readlink "/proc/$pid/exe")"

# gio loads an entry only when its Exec is found on PATH, as it is once installed.
PATH=$prefix/bin:$PATH gio launch "$prefix/share/applications/org.tovracalc.TovraCalc.desktop"
wait_for_windows 2
for window in $(windows); do
    [ "$(xdotool getwindowpid "$window")" = "$pid" ] || fail "the desktop entry's window belongs to another process"
done

focus_window "$(windows | head -n 1)"
xdotool key --clearmodifiers ctrl+q
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the activated program did not end on Ctrl+Q"
# Not this shell's child: its end is seen, its status is the bus's to collect.
trap - EXIT

gdbus introspect --session --dest org.tovracalc.TovraCalc --object-path /org/tovracalc/TovraCalc >/dev/null
pid=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.GetConnectionUnixProcessID org.tovracalc.TovraCalc | sed 's/[^0-9]*uint32 \([0-9]*\).*/\1/')
[ -n "$pid" ] || fail "an introspection of the name started no TovraCalc"
trap 'kill "$pid" 2>/dev/null || true' EXIT
for _ in $(seq 150); do
    kill -0 "$pid" 2>/dev/null || break
    [ -z "$(windows)" ] || fail "the program the bus started for an introspection opened a window"
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program the bus started for an introspection was still running after 15 s"
trap - EXIT
echo "activated by the bus with one window; gio launch of the entry opened a second in the same process; Ctrl+Q" \
    "ended it; started for an introspection, it opened no window and ended by itself"
