#!/usr/bin/env bash
# The translation template must be current (what lupdate writes from today's
# sources) and hold only fixed texts: never a supplier name, the Calculate
# label, "NEŘEŠ" or a result, which are shown verbatim.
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

# Texts that come from the state are shown as they are, so none may be offered
# for translation.
verbatim=$(grep -o '<source>[^<]*</source>' "$template" | sed 's/<[^>]*>//g' |
    grep -xE 'Orbo|Tuvik|Galdren|Fenno|Brusk|Calculate|NEŘEŠ|∞|.* g' || true)
if [ -n "$verbatim" ]; then
    echo "the template offers texts that are shown verbatim: $verbatim" >&2
    exit 1
fi
echo "template current; $(grep -c '<source>' "$template") fixed texts, none of them verbatim"
