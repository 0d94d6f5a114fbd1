#!/usr/bin/env bash
# Runs the tests on another Debian release (or processor family) than this machine's: in a
# chroot of that release, made with debootstrap from the mirror this machine's apt uses and
# kept for the next run, on a fresh copy of the committed tree (git archive HEAD), so that
# nothing built there comes back into the work tree.
# Usage: scripts/test-release.sh RELEASE [ARCH] [-- COMMAND...]
#   RELEASE   a suite debootstrap knows: bookworm, trixie, testing, unstable...
#   ARCH      a Debian architecture (default: this machine's); another one runs under
#             qemu-user-static through binfmt_misc
#   COMMAND   what runs in the tree's copy (default: scripts/test.sh, the README's command)
# The chroots live in ${SINPLOT_CHROOT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/sinplot/chroots},
# one folder per RELEASE-ARCH; remove one to have it made again.
# CMAKE_BUILD_PARALLEL_LEVEL, CTEST_PARALLEL_LEVEL and SINPLOT_TEST_TIMEOUT_SCALE are passed
# in; SINPLOT_KEEP_TREE=1 keeps the tree's copy and its build in the chroot after the run, to
# look into.
# Needs root (debootstrap, chroot, mounts); runs itself through sudo otherwise. Every mount is
# made in a mount and process namespace of the run's own, so an interrupted run leaves none.
set -Eeuo pipefail
trap 'echo "FAIL: test-release.sh line $LINENO: \"$BASH_COMMAND\" exited with $?" >&2' ERR
self=$(realpath "$0")
cd "$(dirname "$self")/.."

usage() { echo "usage: scripts/test-release.sh RELEASE [ARCH] [-- COMMAND...]" >&2; exit 2; }
[ $# -ge 1 ] || usage
release=$1
shift
arch=$(dpkg --print-architecture)
if [ $# -gt 0 ] && [ "$1" != -- ]; then arch=$1; shift; fi
if [ $# -gt 0 ]; then
    [ "$1" = -- ] || usage
    shift
fi
command=("$@")
[ ${#command[@]} -gt 0 ] || command=(scripts/test.sh)

if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=SINPLOT_CHROOT_CACHE,XDG_CACHE_HOME,CMAKE_BUILD_PARALLEL_LEVEL,CTEST_PARALLEL_LEVEL,SINPLOT_TEST_TIMEOUT_SCALE,SINPLOT_KEEP_TREE \
        "$self" "$release" "$arch" -- "${command[@]}"
fi
# the commit tested, read once: one committed while this run waits for its chroot is not it
head=$(git rev-parse HEAD)

cache=${SINPLOT_CHROOT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/sinplot/chroots}
root=$cache/$release-$arch
mkdir -p "$cache"

. scripts/lib/chroots.sh
. scripts/lib/apt.sh
mirror=$(DebianMirror)
[ -n "$mirror" ] || { echo "FAIL: found no Debian mirror in this machine's apt sources" >&2; exit 1; }
InstallMissing debootstrap util-linux

# Another processor family's programs run under qemu through binfmt_misc; an x86-64 kernel
# runs i386 programs itself (and must: the point of an i386 run is the real x87 unit).
host_arch=$(dpkg --print-architecture)
native=0
case $host_arch:$arch in "$arch:$arch" | amd64:i386) native=1 ;; esac
if [ "$native" = 0 ]; then
    InstallMissing qemu-user-static binfmt-support
    qemu_arch=$(case $arch in arm64) echo aarch64 ;; armhf | armel) echo arm ;; ppc64el) echo ppc64le ;;
        i386) echo i386 ;; *) echo "$arch" ;; esac)
    if [ ! -e /proc/sys/fs/binfmt_misc/status ]; then
        mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
    fi
    [ -e "/proc/sys/fs/binfmt_misc/qemu-$qemu_arch" ] || update-binfmts --enable "qemu-$qemu_arch"
    [ -e "/proc/sys/fs/binfmt_misc/qemu-$qemu_arch" ] ||
        { echo "FAIL: waited for binfmt_misc to run $arch programs through qemu-$qemu_arch, it has no entry" >&2; exit 1; }
fi

# One run at a time per chroot: a second waits for the first.
exec 9>"$root.lock"
flock 9

# The chroot is scratch space for tests: dpkg need not sync each file, and the packages'
# manuals and documents (but their copyright files) are left out, which shortens the time the
# tests' packages take to install.
ScratchChroot() {
    printf '%s\n' force-unsafe-io 'path-exclude=/usr/share/man/*' 'path-exclude=/usr/share/doc/*' \
        'path-include=/usr/share/doc/*/copyright' >"$1/etc/dpkg/dpkg.cfg.d/90sinplot-scratch"
}
started=$SECONDS
MakeChroot "$root" "$release" "$arch" minbase "$mirror" ScratchChroot
cp /etc/resolv.conf "$root/etc/resolv.conf"

# A fresh copy of the committed tree; a former run's copy and build go first.
tree=/srv/sinplot
rm -rf "${root:?}$tree"
mkdir -p "$root$tree"
git archive --format=tar "$head" | tar -x -C "$root$tree"
echo "Testing $(git rev-parse --short "$head") on $release $arch: ${command[*]}"

# The run itself, in a mount and process namespace of its own: the mounts vanish with it, and
# so does anything the tests leave running, however the run ends.
RunInChroot() {
    local root=$1 tree=$2
    shift 2
    MountChroot "$root" --sys
    exec chroot "$root" /usr/bin/env -i \
        HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 TERM=dumb CI=true \
        ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL} \
        ${CTEST_PARALLEL_LEVEL:+CTEST_PARALLEL_LEVEL=$CTEST_PARALLEL_LEVEL} \
        ${SINPLOT_TEST_TIMEOUT_SCALE:+SINPLOT_TEST_TIMEOUT_SCALE=$SINPLOT_TEST_TIMEOUT_SCALE} \
        bash -c 'cd "$1" && shift && exec "$@"' run-in-tree "$tree" "$@"
}
status=0
InNamespaces RunInChroot "$root" "$tree" "${command[@]}" </dev/null || status=$?

[ -n "${SINPLOT_KEEP_TREE:-}" ] || rm -rf "${root:?}$tree"
echo "==== $release $arch: $([ "$status" -eq 0 ] && echo passed || echo "FAILED (exit code $status)") in $((SECONDS - started)) s"
exit "$status"
