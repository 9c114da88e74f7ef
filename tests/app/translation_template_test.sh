#!/usr/bin/env bash
# The translation template must be current (what lupdate writes from today's
# sources) and hold exactly the fixed texts: never a supplier name, the
# Calculate label, "NEŘEŠ" or a result, which are shown verbatim.
set -euo pipefail
lupdate=$1
template=$2
sources_root=$3
shift 3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fresh=$scratch/tovracalc.ts
"$lupdate" -silent -no-obsolete -locations none -I "$sources_root" "$@" -ts "$fresh"

if ! diff -u "$template" "$fresh"; then
    echo "the template is stale: run cmake --build --preset dev --target update_translations" >&2
    exit 1
fi

expected=$(printf '%s\n' "About" "Brusk Unlocked!" "Close" "Enter Amount" "Minimize" "OK" "Real Amount" \
    "Select Plug" "TovraCalc" "Zandel Enterprise 2025" "plug brusk is now available" | LC_ALL=C sort)
actual=$(grep -o '<source>[^<]*</source>' "$template" | sed 's/<[^>]*>//g' | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    echo "the template does not hold exactly the fixed texts" >&2
    exit 1
fi
echo "template current; $(wc -l <<<"$actual") fixed texts"
