#!/usr/bin/env bash
# Runs the built program with Qt's accessibility bridge on, on a virtual
# display in its own D-Bus session, and drives it with a real AT-SPI client.
# Needs xdotool.
set -euo pipefail
program=$(realpath "$1")
client=$(dirname "$(realpath "$0")")/atspi_client.py

if [ -z "${TOVRACALC_INSIDE:-}" ]; then
    runtime=$(mktemp -d)
    trap 'rm -rf "$runtime"' EXIT
    chmod 700 "$runtime"
    export XDG_RUNTIME_DIR=$runtime TOVRACALC_INSIDE=1
    # Not exec: the trap above removes the runtime folder once the session ends.
    dbus-run-session -- "$(dirname "$(realpath "$0")")/../on_xvfb.sh" 1024x768 "$(realpath "$0")" "$program"
    exit
fi

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
# No window manager runs here: the window is given the keyboard focus by hand,
# so a control can take it.
. "$(dirname "$(realpath "$0")")/x11_windows.sh"
focus_window "$(timeout 20 xdotool search --sync --onlyvisible --name '^TovraCalc$' | head -n 1)"
/usr/bin/python3 "$client"
