#!/usr/bin/env bash
# Starts the built program where it cannot open a display: one that is not
# there, neither DISPLAY nor WAYLAND_DISPLAY, a Wayland display that is not
# there, a platform plugin that does not exist, and Wayland without its
# runtime folder. Each time it must say so
# in one line, "tovracalc: cannot open a display: REASON", and end with
# status 1: no abort and no core file, though core files are on.
# Run it in a private session, whose bus makes each start the only TovraCalc
# there, not handed over to one already running:
#   tests/private_session.py -- tests/program/no_display_test.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ulimit -c unlimited 2>/dev/null || ulimit -c "$(ulimit -H -c)"
cd "$work"
failures=0

check() {
    local what=$1 status=0
    shift
    mkdir "$work/run"
    (cd "$work/run" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work" "$@" \
        "$program" >"$work/out" 2>"$work/err") || status=$?
    local said
    said=$(cat "$work/err")
    if [ "$status" -ne 1 ]; then
        echo "$what: the program ended with status $status, not 1; it said: $said" >&2
        failures=$((failures + 1))
    elif [ -s "$work/out" ] || [ "$(wc -l <"$work/err")" -ne 1 ] ||
        ! grep -qE '^tovracalc: cannot open a display: .+' "$work/err"; then
        echo "$what: the program did not say one line \"tovracalc: cannot open a display: ...\", but: $said" >&2
        failures=$((failures + 1))
    elif [ -n "$(ls -A "$work/run")" ]; then
        echo "$what: the program left $(ls -A "$work/run")" >&2
        failures=$((failures + 1))
    elif [ -n "${expected:-}" ] && ! grep -q -- "$expected" <<<"$said"; then
        echo "$what: the program gave another reason than \"$expected\": $said" >&2
        failures=$((failures + 1))
    else
        echo "$what: $said"
    fi
    rm -rf "$work/run"
}

check "a display that is not there" DISPLAY=:987
check "neither DISPLAY nor WAYLAND_DISPLAY"
check "a Wayland display that is not there" WAYLAND_DISPLAY=wayland-987 QT_QPA_PLATFORM=wayland
check "a platform plugin that does not exist" DISPLAY=:987 QT_QPA_PLATFORM=nonsense
# libwayland cannot even look for a display without its runtime folder: that
# is the reason to give, not the display variables. Reaching libwayland takes
# Qt's Wayland plugin, which the package's own build has as a build
# dependency of its tests.
expected=XDG_RUNTIME_DIR check "Wayland without a runtime folder" XDG_RUNTIME_DIR= QT_QPA_PLATFORM=wayland
[ "$failures" -eq 0 ]
