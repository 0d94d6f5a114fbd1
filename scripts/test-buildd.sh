#!/usr/bin/env bash
# Builds the committed tree as a Debian build daemon builds an upload, and prints the summary of
# the test suite's run under dh_auto_test: a packaging such as a distribution's maintainer
# writes (debhelper compat 13, a bare `dh $@`, the Build-Depends of docs/build-depends), written
# into a scratch folder and never into the tree; the tarball of `git archive HEAD`; a fresh buildd
# chroot of RELEASE; the build as uid 1000 with no network, HOME=/nonexistent, LANG=C.UTF-8,
# no display or session bus, and parallel=8.
# Usage: scripts/test-buildd.sh RELEASE [PACKAGE...]
#   RELEASE   a suite debootstrap knows: bookworm, trixie, testing...
#   PACKAGE   installed in the build chroot on top of the Build-Depends, for instance the tools
#             of the tests that need a display (the README's packagers' notes list them)
# The chroot is made once with debootstrap's buildd variant and kept beside the release chroots
# of scripts/test-release.sh, as buildd-RELEASE-ARCH; each build runs on a throwaway overlay
# of it, so that it starts as clean as the first. The build's log is kept beside it as
# buildd-RELEASE-ARCH.log. Exits with dpkg-buildpackage's status.
# Needs root (debootstrap, chroot, mounts); runs itself through sudo otherwise. Not part of CI.
set -Eeuo pipefail
trap 'echo "FAIL: test-buildd.sh line $LINENO: \"$BASH_COMMAND\" exited with $?" >&2' ERR
self=$(realpath "$0")
cd "$(dirname "$self")/.."

[ $# -ge 1 ] || { echo "usage: scripts/test-buildd.sh RELEASE [PACKAGE...]" >&2; exit 2; }
release=$1
shift
extra=("$@")

if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=SINPLOT_CHROOT_CACHE,XDG_CACHE_HOME "$self" "$release" "${extra[@]}"
fi

# the commit built, read once: one committed while this build waits for its chroot is not it
head=$(git rev-parse HEAD)
short=$(git rev-parse --short "$head")

. scripts/lib/chroots.sh
. scripts/lib/apt.sh
InstallMissing debootstrap util-linux

arch=$(dpkg --print-architecture)
cache=${SINPLOT_CHROOT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/sinplot/chroots}
root=$cache/buildd-$release-$arch
mkdir -p "$cache"

# The packagers' Build-Depends, one relation a line, joined into the field's value.
buildDepends=$(git show "$head:docs/build-depends" | sed '/^#/d; /^ *$/d' | paste -sd, | sed 's/,/, /g')
[ -n "$buildDepends" ] || { echo "FAIL: docs/build-depends names no package" >&2; exit 1; }
version=$(git show "$head:CMakeLists.txt" | sed -n 's/^project(sinplot VERSION \([0-9.]*\).*/\1/p')
[ -n "$version" ] || { echo "FAIL: found no version in CMakeLists.txt's project()" >&2; exit 1; }

mirror=$(DebianMirror)
[ -n "$mirror" ] || { echo "FAIL: found no Debian mirror in this machine's apt sources" >&2; exit 1; }

# One build at a time per chroot.
exec 9>"$root.lock"
flock 9

# The build user, uid 1000 as on the build daemons, whose home does not exist; no package's
# recommendations, as a buildd installs none.
BuilddChroot() {
    chroot "$1" useradd --uid 1000 --user-group --home-dir /nonexistent --no-create-home --shell /bin/sh builder
    echo 'APT::Install-Recommends "false";' >"$1/etc/apt/apt.conf.d/90sinplot-buildd"
}
started=$SECONDS
MakeChroot "$root" "$release" "$arch" buildd "$mirror" BuilddChroot

# The run's scratch: the overlay's upper layer, the packaging and the tarball.
run=$(mktemp -d "$root.run.XXXXXX")
cleanup() { rm -rf "$run"; }
trap cleanup EXIT
mkdir -p "$run/upper" "$run/work" "$run/merged" "$run/src" "$root.apt-archives/partial"

# The tarball a release is made from, and the packaging a maintainer would write around it.
source=sinplot-$version
git archive --format=tar.gz --prefix="$source/" -o "$run/src/sinplot_$version.orig.tar.gz" "$head"
debian=$run/src/debian
mkdir -p "$debian/source"
cat >"$debian/control" <<EOF
Source: sinplot
Section: math
Priority: optional
Maintainer: Test Builder <builder@example.org>
Build-Depends: $buildDepends
Standards-Version: 4.6.2
Rules-Requires-Root: no

Package: sinplot
Architecture: any
Depends: \${shlibs:Depends}, \${misc:Depends}, qt6-qpa-plugins, fonts-liberation
Description: graph of y = sin x with labelled axes and mouse zoom
 A test packaging, made by scripts/test-buildd.sh and thrown away after the build.
EOF
printf '#!/usr/bin/make -f\n%%:\n\tdh $@\n' >"$debian/rules"
chmod 755 "$debian/rules"
echo '3.0 (quilt)' >"$debian/source/format"
cat >"$debian/changelog" <<EOF
sinplot ($version-1) unstable; urgency=medium

  * Test build of $short.

 -- Test Builder <builder@example.org>  $(git log -1 --format=%aD "$head")
EOF
cat >"$debian/copyright" <<EOF
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: sinplot

Files: *
Copyright: 2026 The sinplot authors
License: Expat
EOF
echo "Building $short ($source) in a $release $arch buildd chroot"

# The build, in a mount and process namespace of its own (so that its mounts and processes end
# with it), on an overlay of the chroot that the run's end throws away.
BuildInChroot() {
    local root=$1 run=$2 source=$3 version=$4 buildDepends=$5
    shift 5
    local merged=$run/merged
    mount -t overlay overlay -o "lowerdir=$root,upperdir=$run/upper,workdir=$run/work" "$merged"
    MountChroot "$merged"
    # downloaded packages are kept for the next build
    mount --bind "$root.apt-archives" "$merged/var/cache/apt/archives"
    cp /etc/resolv.conf "$merged/etc/resolv.conf"
    InChroot() {
        chroot "$merged" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
            DEBIAN_FRONTEND=noninteractive "$@"
    }

    echo "== Installing the Build-Depends${*:+ and $*}"
    InChroot apt-get update -qq
    InChroot apt-get dist-upgrade -y -qq </dev/null >/dev/null
    InChroot apt-get satisfy -y -qq "$buildDepends" </dev/null
    [ $# -eq 0 ] || InChroot apt-get install -y -qq "$@" </dev/null

    echo "== Unpacking $source with its packaging"
    mkdir -p "$merged/build"
    cp "$run/src/sinplot_$version.orig.tar.gz" "$merged/build/"
    tar -xzf "$run/src/sinplot_$version.orig.tar.gz" -C "$merged/build"
    cp -r "$run/src/debian" "$merged/build/$source/"
    chown -R 1000:1000 "$merged/build"

    echo "== dpkg-buildpackage, as uid 1000 with no network"
    # A network namespace of its own with only the loopback device up, as the build daemons
    # give a build; the environment is what they pass, and no more: no display, no bus, no
    # runtime folder, a home that does not exist.
    exec unshare --net -- bash -Eeuo pipefail -c "
        ip link set lo up 2>/dev/null || true
        exec chroot \"$merged\" setpriv --reuid=1000 --regid=1000 --clear-groups /usr/bin/env -i \
            PATH=/usr/local/bin:/usr/bin:/bin HOME=/nonexistent LANG=C.UTF-8 TERM=dumb \
            DEB_BUILD_OPTIONS=parallel=8 \
            bash -c \"cd /build/$source && exec dpkg-buildpackage -us -uc -B\""
}
log=$root.log
status=0
InNamespaces BuildInChroot "$root" "$run" "$source" "$version" "$buildDepends" "${extra[@]}" </dev/null >"$log" 2>&1 ||
    status=$?

# The suite's summary: ctest's totals and its lists of the tests that did not pass, as
# dh_auto_test printed them, each skipped test with the reason it gave (ctest's verbose output,
# which dh_auto_test asks for, prefixes each line of a test with the test's number).
summary=$(awk '
    /^   dh_auto_test/ { inTest = 1 }
    inTest && /^   dh_/ && !/dh_auto_test/ { inTest = 0 }
    !inTest { next }
    match($0, /^[0-9]+: SKIP: /) { split($0, part, ":"); reason[part[1]] = substr($0, RLENGTH + 1) }
    /tests passed|Total Test time|The following tests/ { print }
    /^[[:space:]]+[0-9]+ - / {
        number = $1
        print $0 (number in reason ? ": " reason[number] : "")
    }
' "$log")
echo "==== dh_auto_test on $release $arch${extra[*]:+ with ${extra[*]}}:"
if [ -n "$summary" ]; then echo "$summary"; else echo "(no test summary; the build's last lines:)"; tail -n 40 "$log"; fi
echo "==== $release $arch: dpkg-buildpackage $([ "$status" -eq 0 ] && echo passed || echo "FAILED (exit code $status)") in $((SECONDS - started)) s (log: $log)"
exit "$status"
