#!/usr/bin/env bash
# Proves the built Debian packages in DEB_DIR: lintian finds no error or
# warning in the source or the binary package, the package holds exactly the
# files it should, depends on Qt and recommends what ships the Qt parts the
# program loads at run time, its desktop entry and metainfo validate, its
# session bus service starts /usr/bin/tovracalc, its manual page formats,
# and the packaged program, started on a virtual X display in a private
# session, shows its 400 x 500 window and ends with 0 on Ctrl+Q.
set -euo pipefail
deb_dir=$1
here=$(dirname "$(realpath "$0")")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "$*" >&2
    exit 1
}

# The program has no homepage. appstream 1.0 counts the metainfo's missing
# <url type="homepage"> (its tag url-homepage-missing) as a failed
# validation, which the lintian releases that know of it report as
# appstream-metadata-validation-failed. The packaged metainfo is validated
# below with that one appstream tag accepted through appstreamcli's own
# --override, and lintian's tag for it is left out.
suppressed=()
if lintian-explain-tags appstream-metadata-validation-failed >/dev/null 2>&1; then
    suppressed=(--suppress-tags appstream-metadata-validation-failed)
fi
# The binary packages' .changes, and the source package they were built from.
changes=$(ls "$deb_dir"/tovracalc_*.changes)
dsc=$(ls "$deb_dir"/tovracalc_*.dsc)
echo "lintian $(lintian --version | awk '{print $NF}') ${suppressed[*]}"
lintian --fail-on error,warning --display-info --pedantic "${suppressed[@]}" "$dsc" "$changes"
echo "lintian: no error or warning"

package=$(ls "$deb_dir"/tovracalc_*.deb)
dpkg-deb -x "$package" "$scratch"
expected="./usr/bin/tovracalc
./usr/share/applications/org.tovracalc.TovraCalc.desktop
./usr/share/dbus-1/services/org.tovracalc.TovraCalc.service
./usr/share/doc/tovracalc/changelog.gz
./usr/share/doc/tovracalc/copyright
./usr/share/icons/hicolor/scalable/apps/tovracalc.svg
./usr/share/man/man1/tovracalc.1.gz
./usr/share/metainfo/org.tovracalc.TovraCalc.metainfo.xml"
actual=$(cd "$scratch" && find . -type f -o -type l | LC_ALL=C sort)
[ "$actual" = "$expected" ] || {
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    fail "the package does not hold the files it should"
}
ls "$deb_dir"/tovracalc-dbgsym_*.*deb >/dev/null 2>&1 || fail "no -dbgsym package was built"
depends=$(dpkg-deb -f "$package" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || fail "Depends lacks the Qt libraries"
# Qt's private symbols tie a package to the one Qt release it was built
# against: the Debian 12 package would no longer install on Debian 13.
! grep -q 'qt6-base-abi' <<<"$depends" ||
    fail "the program uses Qt's private symbols, so Depends pins one Qt release: $depends"
# What the program loads at run time beyond its libraries: Qt's Wayland
# platform plugin, for Wayland sessions, and Qt's own German and Czech
# texts. The package must recommend whichever package ships them here.
recommends=$(dpkg-deb -f "$package" Recommends)
for loaded in 'platforms/libqwayland-generic.so' 'translations/qtbase_de.qm' 'translations/qtbase_cs.qm'; do
    owner=$(dpkg -S "*/qt6/plugins/$loaded" "*/qt6/$loaded" 2>/dev/null | head -n 1 | cut -d: -f1 || true)
    [ -n "$owner" ] || fail "no installed package ships Qt's $loaded, to check the package's Recommends against"
    grep -qE "(^|, )$owner( |,|$)" <<<"$recommends" ||
        fail "the package does not recommend $owner, which ships Qt's $loaded: Recommends: $recommends"
done

desktop-file-validate "$scratch/usr/share/applications/org.tovracalc.TovraCalc.desktop"
"$here/program/validate_metainfo.sh" "$scratch/usr/share/metainfo/org.tovracalc.TovraCalc.metainfo.xml"
grep -q '<launchable type="desktop-id">org.tovracalc.TovraCalc.desktop</launchable>' \
    "$scratch/usr/share/metainfo/org.tovracalc.TovraCalc.metainfo.xml" || fail "the metainfo launches another desktop entry"
service=$scratch/usr/share/dbus-1/services/org.tovracalc.TovraCalc.service
grep -qx 'Name=org.tovracalc.TovraCalc' "$service" && grep -qx 'Exec=/usr/bin/tovracalc --dbus-activated' "$service" ||
    fail "the service file does not start /usr/bin/tovracalc as org.tovracalc.TovraCalc"

warnings=$(zcat "$scratch/usr/share/man/man1/tovracalc.1.gz" | groff -man -ww -z 2>&1)
[ -z "$warnings" ] || fail "the packaged manual page: $warnings"

"$here/support/compile_list_windows.sh" "$scratch/list_windows"
TOVRACALC_LIST_WINDOWS=$scratch/list_windows \
    "$here/private_session.py" --xvfb 1024x768 -- "$here/desktop/window_e2e.sh" "$scratch/usr/bin/tovracalc"
echo "package $(basename "$package"): files, manual page and packaged program as they should be"
