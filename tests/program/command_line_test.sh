#!/usr/bin/env bash
# The program's command line, with no display and no session bus: --help
# and --version answer on standard output and end with 0; an option it does
# not know, or an argument, is one line on standard error and status 2; Qt's
# own options are still taken.
# Usage: command_line_test.sh PROGRAM VERSION
set -euo pipefail
program=$(realpath "$1")
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# check WHAT STATUS STDOUT-PATTERN STDERR-LINES ARGUMENT...
check() {
    local what=$1 status=$2 out_pattern=$3 err_lines=$4 got=0
    shift 4
    env -i PATH="$PATH" HOME="$scratch" LANG="${LANG_FOR_CHECK:-C.UTF-8}" "$program" "$@" \
        >"$scratch/out" 2>"$scratch/err" || got=$?
    if [ "$got" -ne "$status" ]; then
        echo "$what: ended with $got, not $status; said: $(cat "$scratch/out" "$scratch/err")" >&2
        failures=$((failures + 1))
    elif [ -n "$out_pattern" ] && ! grep -qE -- "$out_pattern" "$scratch/out"; then
        echo "$what: standard output lacks /$out_pattern/: $(cat "$scratch/out")" >&2
        failures=$((failures + 1))
    elif [ -z "$out_pattern" ] && [ -s "$scratch/out" ]; then
        echo "$what: wrote to standard output: $(cat "$scratch/out")" >&2
        failures=$((failures + 1))
    elif [ "$(wc -l <"$scratch/err")" -ne "$err_lines" ]; then
        echo "$what: said $(wc -l <"$scratch/err") lines on standard error, not $err_lines: $(cat "$scratch/err")" >&2
        failures=$((failures + 1))
    else
        echo "$what: $(head -n 1 "$scratch/out" "$scratch/err" 2>/dev/null | grep -v '^==' | grep . | head -n 1)"
    fi
}

check "--help" 0 '^Usage: .*tovracalc \[options\]' 0 --help
check "-h" 0 '--version' 0 -h
check "--help names Qt's -platform" 0 'platform <NAME>' 0 --help
check "--version" 0 "^tovracalc $version\$" 0 --version
check "-v" 0 "^tovracalc $version\$" 0 -v
check "Qt's own option before --version" 0 "^tovracalc $version\$" 0 -platform offscreen --version
check "an unknown option" 2 '' 1 --bogus
check "an argument" 2 '' 1 somefile
LANG_FOR_CHECK=de_DE.UTF-8 check "--help in German" 0 '^Aufruf: ' 0 --help
[ "$failures" -eq 0 ]
