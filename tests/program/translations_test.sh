#!/usr/bin/env bash
# Every translation file must be current (what lupdate writes from today's
# sources). The template holds only fixed texts: never a supplier name, the
# Calculate label, "NEŘEŠ" or a result, which are shown verbatim, and every
# text in it tells the translator where it is shown (a translator comment in
# the sources). Each shipped translation is complete: nothing unfinished,
# vanished or obsolete.
set -euo pipefail
lupdate=$1
translations=$2
sources_root=$3
shift 3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for committed in "$translations"/tovracalc*.ts; do
    fresh=$scratch/$(basename "$committed")
    cp "$committed" "$fresh"
    if ! said=$("$lupdate" -silent -no-obsolete -locations none -I "$sources_root" "$@" -ts "$fresh" 2>&1); then
        echo "$said" >&2
        echo "lupdate failed on $(basename "$committed")" >&2
        exit 1
    fi
    if ! diff -u "$committed" "$fresh"; then
        echo "$(basename "$committed") is stale: run cmake --build --preset dev --target update_translations" >&2
        exit 1
    fi
done

template=$translations/tovracalc.ts
verbatim=$(grep -o '<source>[^<]*</source>' "$template" | sed 's/<[^>]*>//g' |
    grep -xE 'Orbo|Tuvik|Galdren|Fenno|Brusk|Calculate|NEŘEŠ|∞|.* g' || true)
if [ -n "$verbatim" ]; then
    echo "the template offers texts that are shown verbatim: $verbatim" >&2
    exit 1
fi

texts=$(grep -c '<source>' "$template")
[ "$(grep -c '<extracomment>' "$template")" -eq "$texts" ] ||
    { echo "not every text of the template has a translator comment (//: in the sources)" >&2; exit 1; }
for shipped in "$translations"/tovracalc_*.ts; do
    if grep -nE 'type="(unfinished|vanished|obsolete)"|<translation></translation>' "$shipped" >&2; then
        echo "$(basename "$shipped") is not complete" >&2
        exit 1
    fi
    [ "$(grep -c '<translation>' "$shipped")" -eq "$texts" ] ||
        { echo "$(basename "$shipped") does not translate all $texts texts" >&2; exit 1; }
done
echo "translations current; $texts fixed texts, none verbatim; $(ls "$translations"/tovracalc_*.ts | wc -l) complete translations"
