#!/usr/bin/env bash
# Installs the build into a temporary prefix and proves that the desktop
# entry, the metainfo, the icon and the manual page land where desktops and
# man look for them, that the session bus's service file starts the installed
# program, and that the bus does start it there (bus_activation_test.sh, in
# a private session whose bus reads the prefix's service folder). What the
# files say is checked once, in the source tree (metadata_test.sh).
set -euo pipefail
build=$1
here=$(dirname "$(realpath "$0")")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in applications/org.tovracalc.TovraCalc.desktop metainfo/org.tovracalc.TovraCalc.metainfo.xml; do
    cmp -s "$here/../../data/$(basename "$file")" "$prefix/share/$file" ||
        { echo "share/$file is not the source tree's data/$(basename "$file")" >&2; exit 1; }
done
icon=$prefix/share/icons/hicolor/scalable/apps/tovracalc.svg
grep -q '<svg' "$icon" || { echo "no SVG icon at $icon" >&2; exit 1; }
[ -f "$prefix/share/man/man1/tovracalc.1" ] || { echo "no manual page in share/man/man1" >&2; exit 1; }
service=$prefix/share/dbus-1/services/org.tovracalc.TovraCalc.service
grep -qx "Exec=$prefix/bin/tovracalc --dbus-activated" "$service" ||
    { echo "the service file does not start the installed program: $(grep Exec "$service")" >&2; exit 1; }
"$here/../private_session.py" --env XDG_DATA_DIRS="$prefix/share:/usr/share" --xvfb 1024x768 -- \
    "$here/bus_activation_test.sh" "$prefix"
