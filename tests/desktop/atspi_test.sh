#!/usr/bin/env bash
# Proves that a screen reader's client can use the program over the
# accessibility bus (AT-SPI): atspi_client.py says what it reads and does.
# Run it in a private session with a display and the accessibility bus:
#   tests/private_session.py --xvfb 1024x768 --atspi -- tests/desktop/atspi_test.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
client=$(dirname "$(realpath "$0")")/atspi_client.py

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
# No window manager runs here: the window is given the keyboard focus by hand,
# so a control can take it.
. "$(dirname "$(realpath "$0")")/x11_windows.sh"
wait_for_windows 1
focus_window "$(windows)"
TOVRACALC_PID=$pid /usr/bin/python3 "$client"
