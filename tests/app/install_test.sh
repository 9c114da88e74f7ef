#!/usr/bin/env bash
# Installs the build into a temporary prefix, validates the desktop entry and
# the AppStream metainfo there, checks the icon and the manual page are in
# place, and starts the installed program (under xvfb-run) the way the window
# test does.
set -euo pipefail
build=$1
here=$(dirname "$(realpath "$0")")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
desktop-file-validate "$prefix/share/applications/org.tovracalc.TovraCalc.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.tovracalc.TovraCalc.metainfo.xml"
icon=$prefix/share/icons/hicolor/scalable/apps/tovracalc.svg
grep -q '<svg' "$icon" || { echo "no SVG icon at $icon" >&2; exit 1; }
[ -f "$prefix/share/man/man1/tovracalc.1" ] || { echo "no manual page in share/man/man1" >&2; exit 1; }
xvfb-run -a -s "-screen 0 1024x768x24" "$here/window_e2e.sh" "$prefix/bin/tovracalc"
