#!/usr/bin/env bash
# The files that describe the program to desktops, software centres and man:
# the desktop entry and the AppStream metainfo validate with nothing above
# "info", translations included; the manual page formats without a warning;
# and the metainfo's release and the manual page give the version the build
# has (the package build checks debian/changelog's).
set -euo pipefail
source_dir=$1
version=$2
data=$source_dir/data

fail() {
    echo "$*" >&2
    exit 1
}

desktop-file-validate "$data/org.tovracalc.TovraCalc.desktop"
for language in de cs; do
    grep -q "^Comment\[$language\]=" "$data/org.tovracalc.TovraCalc.desktop" || fail "the desktop entry has no $language comment"
done
here=$(dirname "$(realpath "$0")")
report=$("$here/validate_metainfo.sh" "$data/org.tovracalc.TovraCalc.metainfo.xml" --pedantic 2>&1) ||
    fail "$report"
if grep -E '^[EW]:' <<<"$report"; then
    fail "the metainfo validates with errors or warnings"
fi
for language in de cs; do
    grep -q "<summary xml:lang=\"$language\">" "$data/org.tovracalc.TovraCalc.metainfo.xml" ||
        fail "the metainfo has no $language summary"
done
# AppStream before 1.0 (Debian 12's) shows a developer only from <developer_name>.
grep -q '<developer_name>The TovraCalc developers</developer_name>' "$data/org.tovracalc.TovraCalc.metainfo.xml" ||
    fail "the metainfo has no <developer_name>"
# Software centres show the release notes to everyone: the fifth supplier
# stays a discovery.
notes=$(sed -n '/<releases>/,/<\/releases>/p' "$data/org.tovracalc.TovraCalc.metainfo.xml")
if grep -inE 'brusk|fifth|hidden|unlock' <<<"$notes"; then
    fail "the release notes give the hidden supplier away"
fi

warnings=$(groff -man -ww -z "$data/tovracalc.1" 2>&1)
[ -z "$warnings" ] || fail "the manual page: $warnings"
for section in SYNOPSIS OPTIONS ENVIRONMENT FILES "EXIT STATUS" "SEE ALSO"; do
    grep -q "^\.SH \"\?$section\"\?$" "$data/tovracalc.1" || fail "the manual page has no $section"
done
# Every option OPTIONS explains is in the SYNOPSIS too.
synopsis=$(sed -n '/^\.SH SYNOPSIS/,/^\.SH/p' "$data/tovracalc.1")
for option in $(sed -n '/^\.SH OPTIONS/,/^\.SH/p' "$data/tovracalc.1" | sed -n 's/^\.BI \\\(-[a-z]*\) .*/\1/p'); do
    grep -q -- "\\$option\b" <<<"$synopsis" || fail "the manual page's SYNOPSIS lacks $option"
done

release=$(grep -o '<release version="[^"]*"' "$data/org.tovracalc.TovraCalc.metainfo.xml" | head -n 1 | cut -d'"' -f2)
[ "$release" = "$version" ] || fail "the metainfo's newest release is $release, the build's version $version"
manual=$(sed -n 's/^\.TH [^"]*"TovraCalc \([^"]*\)".*/\1/p' "$data/tovracalc.1")
[ "$manual" = "$version" ] || fail "the manual page says version $manual, the build's is $version"
echo "desktop entry, metainfo and manual page valid; all at version $version"
