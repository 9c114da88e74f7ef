#!/usr/bin/env bash
# Runs a command on a virtual X display of its own and ends with its status.
# Xvfb chooses a free display number itself (-displayfd): xvfb-run -a guesses
# one from the lock files in /tmp, which two tests starting together, or a
# test in another root on the same machine, can guess alike and then share
# one server.
# Usage: on_xvfb.sh WIDTHxHEIGHT COMMAND [ARGUMENT]...
set -euo pipefail
size=$1
shift
scratch=$(mktemp -d)
server=
trap '[ -z "$server" ] || { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; }; rm -rf "$scratch"' EXIT
mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$scratch/display" 2>"$scratch/log" &
server=$!
# Xvfb writes the number once it accepts clients; a server that dies first
# closes the pipe with nothing written.
number=
read -r -t 30 number <"$scratch/display" || true
if [ -z "$number" ]; then
    echo "Xvfb cannot start: $(tail -n 3 "$scratch/log" 2>/dev/null | tr '\n' ' ')" >&2
    exit 1
fi
status=0
env -u WAYLAND_DISPLAY DISPLAY=":$number" "$@" || status=$?
exit "$status"
