#!/usr/bin/env bash
# The Wayland group: runs the session in its own D-Bus session, where the
# accessibility bus starts on demand, with a runtime folder of its own so the
# bus's socket is not shared with other tests running at the same time.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
XDG_RUNTIME_DIR=$runtime dbus-run-session -- /usr/bin/python3 "$here/wayland_session.py" "$(realpath "$1")" "${@:2}"
