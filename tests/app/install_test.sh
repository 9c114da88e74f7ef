#!/usr/bin/env bash
# Installs the build into a temporary prefix, validates the desktop entry and
# the AppStream metainfo there, checks the icon, the manual page and the
# session bus's service file are in place, starts the installed program
# (in a private session with a display) the way the window test does, and
# has the bus start it.
set -euo pipefail
build=$1
here=$(dirname "$(realpath "$0")")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
desktop-file-validate "$prefix/share/applications/org.tovracalc.TovraCalc.desktop"
"$here/validate_metainfo.sh" "$prefix/share/metainfo/org.tovracalc.TovraCalc.metainfo.xml"
icon=$prefix/share/icons/hicolor/scalable/apps/tovracalc.svg
grep -q '<svg' "$icon" || { echo "no SVG icon at $icon" >&2; exit 1; }
[ -f "$prefix/share/man/man1/tovracalc.1" ] || { echo "no manual page in share/man/man1" >&2; exit 1; }
service=$prefix/share/dbus-1/services/org.tovracalc.TovraCalc.service
grep -qx "Exec=$prefix/bin/tovracalc --dbus-activated" "$service" ||
    { echo "the service file does not start the installed program: $(grep Exec "$service")" >&2; exit 1; }
"$here/../private_session.py" --xvfb 1024x768 -- "$here/window_e2e.sh" "$prefix/bin/tovracalc"
"$here/../private_session.py" --env XDG_DATA_DIRS="$prefix/share:/usr/share" --xvfb 1024x768 -- \
    "$here/bus_activation_test.sh" "$prefix"
