#!/usr/bin/env bash
# Proves the README and the package on fresh minimal Debian systems: for
# each release named (Debian 12 "bookworm" and 13 "trixie" by default) it
# makes a debootstrap root of the minbase variant with only git,
# ca-certificates and sudo added, and a user with sudo there, into whose
# HOME it clones the current commit. As that user it runs the README's
# commands as the very first ones; the first of them to build the package
# (./dev test does so before it installs any test tool, ./dev package
# likewise) builds it as the build daemons do, from the source package with
# debian/control's build dependencies alone, its own tests included, as the
# user (the package asks for no root), and checks it with that release's
# lintian. Nothing in the user's HOME may then be anyone else's. As root it
# installs the package with apt-get, runs its autopkgtest (the window check)
# and purges it. The Debian 12 package is then also installed and started
# on Debian 13.
#
# The full form runs ./dev test first of all, so that it meets whatever
# order its own installs leave the system in (fontconfig's caches built
# before a font package moved its folder once made every program write a
# cache of its own), and it runs it as from a contributor's desktop
# terminal: DISPLAY names an X server of the check's own, visible in the
# root, whose root window carries an AT_SPI_BUS property as a desktop with
# accessibility on has it. Afterwards that root window must be as it was,
# with no window left on it, and no process the tests started may be left
# in the root. The quick form runs ./dev run first: on a display that does
# not exist it must install and build everything and fail for the display
# alone; then ./dev package. Both forms then run ./dev run without any
# display, and the way to a virtual one that it suggests, exactly as
# printed, must start the program, whatever ./dev installed before.
#
# The releases are checked side by side. Each root's tarball and the .deb
# files apt downloads are kept between runs
# in $TOVRACALC_FRESH_CACHE (default /var/cache/tovracalc-fresh), outside the
# clone. Each root is unmounted and deleted afterwards, also on failure.
#
# Usage: fresh_check.sh [RELEASE[:FORM]]...   FORM is "full" (./dev test) or
# "quick" (./dev run and ./dev package); the default is given below.
set -euo pipefail
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse HEAD)
cache=${TOVRACALC_FRESH_CACHE:-/var/cache/tovracalc-fresh}
# Debian 13 runs every test; Debian 12, which CI's own machine (Debian 12)
# runs in full beside this check, the quick form: what only a fresh Debian
# 12 shows is that ./dev run and ./dev package install what they need
# there, that the package builds there from its declared build dependencies
# alone, and the package installed, tested and purged on it. So every
# behaviour is tested at least once in CI, and both fit CI's time.
default_releases=(bookworm:quick trixie:full)
# The user with sudo whose HOME holds the clone, as a newcomer's would.
user=contributor
clone=/home/$user/tovracalc

log() { echo "== fresh: $*" >&2; }
fail() {
    echo "fresh: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap, chroot and mount)"
for tool in debootstrap Xvfb xprop xwininfo; do
    command -v "$tool" >/dev/null || fail "needs debootstrap, xvfb and x11-utils (./dev test fresh installs them)"
done

# The first Debian archive the machine's own apt sources name, so the roots
# come from the mirror this machine already uses; security suites are left out.
host_mirror() {
    local uri
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        uri=$(awk -v RS= '!/Suites:[^\n]*-security/' /etc/apt/sources.list.d/debian.sources |
            sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\).*/\1/p' | head -n 1)
    fi
    if [ -z "${uri:-}" ] && [ -f /etc/apt/sources.list ]; then
        uri=$(grep -E '^deb[[:space:]]' /etc/apt/sources.list | grep -v -- '-security' |
            sed -E 's/^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+).*/\2/' | head -n 1)
    fi
    [ -n "${uri:-}" ] || fail "found no Debian archive in /etc/apt/sources.list.d/debian.sources or /etc/apt/sources.list"
    echo "$uri"
}

# Makes the release's root once and keeps it as a tarball.
root_tarball() {
    local release=$1 tarball=$cache/$1-minbase.tar.gz staging
    if [ ! -s "$tarball" ]; then
        log "making the $release root with debootstrap"
        mkdir -p "$cache"
        staging=$(mktemp -d "$cache/debootstrap.XXXXXX")
        debootstrap --variant=minbase --include=git,ca-certificates,sudo "$release" "$staging" "$(host_mirror)" \
            >"$cache/$release-debootstrap.log" 2>&1 ||
            { rm -rf "$staging"; fail "debootstrap of $release failed; see $cache/$release-debootstrap.log"; }
        tar -C "$staging" -czf "$tarball.partial" . && mv "$tarball.partial" "$tarball"
        rm -rf "$staging"
    fi
    echo "$tarball"
}

# Runs a command as root inside the root, in the clone, with a clean
# environment as a new shell would have it.
in_root() {
    local root=$1
    shift
    chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 TERM=dumb bash -c 'cd "$0" && eval "$1"' "$clone" "$*"
}

# The same as the user with sudo, in a login's environment.
as_user() {
    local root=$1
    shift
    chroot "$root" /usr/sbin/runuser -u "$user" -- /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin \
        HOME="/home/$user" USER="$user" LOGNAME="$user" SHELL=/bin/bash LANG=C.UTF-8 TERM=dumb \
        bash -c 'cd "$0" && eval "$1"' "$clone" "$*"
}

# Runs a step of the check in the root, as root or (with --user) as the user,
# with its output in the release's log ($cache/logs/RELEASE.log, kept until
# the next run); a failing step shows the end of it.
step() {
    local run=in_root
    [ "$1" != --user ] || { run=as_user; shift; }
    local root=$1 what=$2 command=$3 started=$SECONDS
    echo "== $what: $command" >>"$release_log"
    if ! "$run" "$root" "$command" >>"$release_log" 2>&1; then
        tail -n 80 "$release_log" >&2
        fail "$what failed; the whole output is in $release_log"
    fi
    log "$what: $((SECONDS - started)) s"
}

mount_root() {
    local root=$1 release=$2
    mount -t proc proc "$root/proc"
    local folder
    for folder in sys dev; do
        mount --rbind "/$folder" "$root/$folder"
        mount --make-rslave "$root/$folder"
    done
    mkdir -p "$cache/apt-$release"
    mount --bind "$cache/apt-$release" "$root/var/cache/apt/archives"
}

# Ends what is still running inside the root (each by its id), unmounts what
# was mounted there and deletes the root. It deletes nothing while any mount
# is left under it.
teardown() {
    local root=$1 link pid
    [ -d "$root" ] || return 0
    for link in /proc/[0-9]*/root; do
        pid=${link#/proc/}
        pid=${pid%/root}
        [ "$(readlink "$link" 2>/dev/null)" = "$root" ] && kill -KILL "$pid" 2>/dev/null || true
    done
    local mounted
    while mounted=$(awk -v root="$root" '$5 == root || index($5, root "/") == 1 {print $5}' /proc/self/mountinfo |
        sort -r) && [ -n "$mounted" ]; do
        # shellcheck disable=SC2086 # one mount point per line, no spaces
        umount -R $mounted 2>/dev/null || umount -R -l $mounted || {
            echo "fresh: cannot unmount $mounted; $root is left in place" >&2
            return 1
        }
    done
    rm -rf --one-file-system "$root"
}

# The processes below process $1, its children first.
descendants() {
    local child
    for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
        echo "$child"
        descendants "$child"
    done
}

# Run in a root without a display: the way to a virtual display that
# ./dev run suggests must start the program on one. It may install xvfb
# and build the program first, which can take minutes; the program it
# starts is looked for among the suggestion's own processes and ended by
# its id.
# shellcheck disable=SC2016 # expanded in the root
virtual_display='hint=$(./dev run 2>&1 >/dev/null | sed -n "s/.*on a virtual one: //p")
    echo "./dev run suggests: $hint"
    [ -n "$hint" ] || exit 1
    bash -c "$hint" &
    launcher=$! program=
    for _ in $(seq 3000); do
        for process in $(descendants "$launcher"); do
            [ "$(cat /proc/$process/comm 2>/dev/null)" = tovracalc ] &&
                tr "\0" "\n" </proc/$process/environ | grep -q "^DISPLAY=:" && program=$process
        done
        [ -n "$program" ] && break
        kill -0 "$launcher" 2>/dev/null || break
        sleep 0.2
    done
    if [ -n "$program" ]; then
        echo "the program runs on a virtual display: process $program"
        kill "$program"
    else
        kill "$launcher" 2>/dev/null
    fi
    wait "$launcher" || true
    [ -n "$program" ]'

# The processes running inside the root, one "PID NAME" a line.
processes_in() {
    local root=$1 link pid
    for link in /proc/[0-9]*/root; do
        pid=${link#/proc/}
        pid=${pid%/root}
        [ "$(readlink "$link" 2>/dev/null)" = "$root" ] && echo "$pid $(cat "/proc/$pid/comm" 2>/dev/null)"
    done
    return 0
}

# A stand-in for a contributor's desktop: an X server of the check's own,
# its socket visible inside the root, whose root window
# carries the address of an accessibility bus as a desktop with
# accessibility on has it. Sets desktop_display and desktop_server.
start_desktop() {
    local root=$1 announced
    announced=$(mktemp -u)
    mkfifo "$announced"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$announced" 2>/dev/null &
    desktop_server=$!
    desktop_display=
    read -r -t 30 desktop_display <"$announced" || true
    rm -f "$announced"
    [ -n "$desktop_display" ] || fail "Xvfb cannot start for the stand-in desktop"
    mkdir -p -m 1777 "$root/tmp/.X11-unix" # as a desktop system has it, for the X servers the user starts
    touch "$root/tmp/.X11-unix/X$desktop_display"
    mount --bind "/tmp/.X11-unix/X$desktop_display" "$root/tmp/.X11-unix/X$desktop_display"
    # Xvfb makes no lock file when it picks its own number; a desktop's server has one.
    [ ! -e "/tmp/.X$desktop_display-lock" ] || cp "/tmp/.X$desktop_display-lock" "$root/tmp/"
    xprop -display ":$desktop_display" -root -f AT_SPI_BUS 8s -set AT_SPI_BUS \
        "unix:path=/run/user/1000/at-spi/bus_0,guid=0123456789abcdef0123456789abcdef"
}

# What the stand-in desktop shows a client: its root window's properties and
# the windows on it.
desktop_state() {
    xprop -display ":$desktop_display" -root
    xwininfo -display ":$desktop_display" -root -children | sed -n '/children:$/,$p'
}

# What a user of the installed package meets: apt-get installs the .deb with
# its dependencies, the installed program passes the package's autopkgtest
# (the window check), and purge leaves none of its files behind.
install_start_purge() {
    local root=$1 deb=$2 files
    step "$root" "$release: apt-get install $deb" \
        "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $deb"
    in_root "$root" "dpkg-query -W -f='\${Package} \${Version}, Depends: \${Depends}\n' tovracalc" >&2
    # autopkgtest's null testbed is the root itself, which is thrown away.
    step "$root" "$release: the package's autopkgtest (the window check) on the installed /usr/bin/tovracalc" \
        "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends autopkgtest >/dev/null &&
         autopkgtest $deb . -- null"
    files=$(in_root "$root" "dpkg -L tovracalc")
    step "$root" "$release: apt-get purge tovracalc" "DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq tovracalc"
    local left=() file
    while read -r file; do
        [ -e "$root$file" ] && [ ! -d "$root$file" ] && left+=("$file")
    done <<<"$files"
    [ ${#left[@]} -eq 0 ] || fail "apt-get purge left ${left[*]}"
    ! in_root "$root" "dpkg-query -W -f='\${Status}' tovracalc 2>/dev/null | grep -q 'ok installed'" ||
        fail "tovracalc is still installed after apt-get purge"
}

# The whole check in one fresh root of the release; then, when an older
# release is named, the package built there, once its check has passed.
check_release() {
    # root is not local: the EXIT trap that deletes it runs after the
    # function has returned (each release is checked in a subshell).
    local release=$1 form=$2 older=$3 started=$SECONDS tarball
    # Checks of one release take turns: they share its tarball, its apt
    # downloads (and apt's lock on them) and its log.
    mkdir -p "$cache/logs"
    exec {turn}>"$cache/$release.lock"
    flock "$turn" || fail "cannot take $cache/$release.lock"
    release_log=$cache/logs/$release.log
    : >"$release_log"
    tarball=$(root_tarball "$release")
    root=$(mktemp -d /var/tmp/tovracalc-fresh-"$release".XXXXXX)
    desktop_server=
    trap 'teardown "$root"; [ -z "$desktop_server" ] || kill "$desktop_server" 2>/dev/null || true' EXIT
    tar -C "$root" -xzf "$tarball"
    chmod 755 "$root" # as any system's /, which the tests' unprivileged helpers need to enter
    # The root is thrown away afterwards: dpkg need not sync every file it
    # unpacks, as in Debian's own container images.
    echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/tovracalc-fresh-unsafe-io"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    mount_root "$root" "$release"
    chroot "$root" useradd --create-home --shell /bin/bash "$user"
    echo "$user ALL=(ALL:ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/$user"
    chmod 440 "$root/etc/sudoers.d/$user"
    git clone --quiet --no-hardlinks "$repo" "$root$clone"
    git -C "$root$clone" checkout --quiet --detach "$commit"
    chroot "$root" chown -R "$user:$user" "$clone"
    log "$release: $(in_root "$root" '. /etc/os-release && echo "$PRETTY_NAME"'), commit ${commit:0:12}, form $form, as $user"

    # As a desktop machine has it; libdbus then starts a session bus of its
    # own for a program that finds none set. The build daemons have none, so
    # where the package is built before it, it comes after.
    local desktop_bus="apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends dbus-x11"
    if [ "$form" = full ]; then
        local before left
        step "$root" "$release: dbus-x11, as on a desktop" "$desktop_bus"
        start_desktop "$root"
        before=$(desktop_state)
        step --user "$root" "$release: ./dev test, first of all, from a desktop's terminal (DISPLAY=:$desktop_display)" \
            "DISPLAY=:$desktop_display ./dev test"
        [ "$(desktop_state)" = "$before" ] ||
            fail "$release: the tests changed the desktop's display: $(diff <(echo "$before") <(desktop_state))"
        left=$(processes_in "$root")
        [ -z "$left" ] || fail "$release: processes the tests started are still running: $(echo $left)"
        log "$release: the desktop's root window and windows unchanged, no process left"
    else
        # With a display that does not exist, ./dev run must install and build
        # everything and then fail for the display alone.
        step --user "$root" "$release: ./dev run, first of all, on a display that does not exist" \
            'DISPLAY=:99 ./dev run >/tmp/run.log 2>&1; status=$?; cat /tmp/run.log
             [ "$status" -ne 0 ] && grep -q "could not connect to display" /tmp/run.log'
        log "$release: ./dev run said: $(in_root "$root" 'grep -m 1 "could not connect to display" /tmp/run.log')"
        in_root "$root" 'test -x build/release/app/tovracalc' || fail "$release: ./dev run built no program"
        step --user "$root" "$release: ./dev package" './dev package'
        step "$root" "$release: dbus-x11, as on a desktop" "$desktop_bus"
    fi
    log "$release: lintian on the source and binary packages, as it reported:"
    sed -n '/^lintian v\?[0-9]/,/^lintian: no error or warning/p' "$release_log" >&2
    # Without a display, what ./dev run suggests must start the program on a
    # virtual one, installing what that needs, after what ./dev installed.
    step --user "$root" "$release: ./dev run's way to a virtual display" "$(declare -f descendants); $virtual_display"
    local foreign
    foreign=$(chroot "$root" find "/home/$user" ! -user "$user" | head -n 5)
    [ -z "$foreign" ] || fail "$release: files in $user's HOME that are not $user's: $(echo $foreign)"
    log "$release: nothing in $user's HOME is owned by another user"
    install_start_purge "$root" "./build/deb/tovracalc_*.deb"
    mkdir -p "$work/$release"
    cp "$root$clone"/build/deb/tovracalc_*.deb "$work/$release/"
    if [ -n "$older" ]; then
        until [ -s "$work/$older.status" ]; do sleep 1; done
        [ "$(cat "$work/$older.status")" = 0 ] || fail "$release: the $older check failed: no package of $older to install"
        log "$release: the package built on $older"
        cp "$work/$older"/tovracalc_*.deb "$root$clone/build/"
        install_start_purge "$root" "./build/$(basename "$work/$older"/tovracalc_*.deb)"
    fi
    log "$release: passed in $((SECONDS - started)) s"
}

# The releases are checked side by side, each in a root of its own: while
# one compiles, the other's apt, dpkg, lintian and tests that wait on
# windows run, which on two cores is minutes. Each writes its status into
# $work/RELEASE.status as it ends.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ $# -gt 0 ] || set -- "${default_releases[@]}"
older= checks=()
for named in "$@"; do
    release=${named%%:*}
    form=${named#*:}
    [ "$form" != "$named" ] || form=full
    case "$form" in full | quick) ;; *) fail "form $form is neither full nor quick" ;; esac
    (
        status=0
        (check_release "$release" "$form" "$older") || status=$?
        echo "$status" >"$work/$release.status"
        exit "$status"
    ) &
    checks+=($!)
    older=$release
done
failed=0
for check in "${checks[@]}"; do
    wait "$check" || failed=1
done
[ "$failed" -eq 0 ] || fail "a release's check failed (see above)"
log "all passed: $*"
