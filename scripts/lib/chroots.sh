# shellcheck shell=bash
# Sourced by the scripts that make chroots with debootstrap and run in them (test-release.sh,
# test-buildd.sh).
#
#   DebianMirror                  prints the Debian archive this machine's apt reads
#   MakeChroot ROOT RELEASE ARCH VARIANT MIRROR CONFIGURE
#                                 makes the chroot ROOT unless it is there
#   InNamespaces FUNCTION ARG...  runs the caller's FUNCTION in namespaces of its own
#   MountChroot ROOT [--sys]      mounts what the programs in ROOT need (inside InNamespaces)

# DebianMirror prints the Debian archive this machine's apt reads: deb822 sources first, then the one-line format; an address
# that ends in /debian before any other, so that another vendor's repository (a language
# runtime's, say) or the security archive, which has no full suites, is never taken for it.
DebianMirror() {
    local file
    {
        for file in /etc/apt/sources.list.d/*.sources; do
            [ -f "$file" ] || continue
            awk '/^URIs:/ { for (i = 2; i <= NF; i++) print $i }' "$file"
        done
        for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [ -f "$file" ] || continue
            awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; break } }' "$file"
        done
    } | awk '!/security/ { if (!debian && $0 ~ /\/debian\/?$/) debian = $0; if (!other) other = $0 }
             END { if (debian) print debian; else if (other) print other }'
}

# Makes ROOT, a chroot of RELEASE for ARCH, with debootstrap's VARIANT from MIRROR, unless it is
# there already. It is made aside and moved into place only when complete, so a broken one is
# never reused; CONFIGURE, a function of the caller's, is given the unfinished folder to add
# what that caller needs.
MakeChroot() {
    local root=$1 release=$2 arch=$3 variant=$4 mirror=$5 configure=$6 started=$SECONDS
    [ ! -d "$root" ] || return 0
    rm -rf "$root.partial"
    echo "Making the $release $arch chroot in $root (debootstrap --variant=$variant from $mirror)"
    debootstrap --variant="$variant" --arch="$arch" "$release" "$root.partial" "$mirror" \
        >"$root.debootstrap.log" 2>&1 </dev/null ||
        { tail -n 30 "$root.debootstrap.log" >&2; echo "FAIL: debootstrap of $release $arch failed (log: $root.debootstrap.log)" >&2; exit 1; }
    echo 'Acquire::Languages "none";' >"$root.partial/etc/apt/apt.conf.d/90sinplot"
    # No service of a package installed later starts inside the chroot.
    printf '#!/bin/sh\nexit 101\n' >"$root.partial/usr/sbin/policy-rc.d"
    chmod 755 "$root.partial/usr/sbin/policy-rc.d"
    # The mirror's Release file of a suite in development may be past its Valid-Until date,
    # which apt refuses unless told otherwise; stable suites keep the check.
    case $release in
        testing | unstable | sid | experimental)
            echo 'Acquire::Check-Valid-Until "false";' >"$root.partial/etc/apt/apt.conf.d/99sinplot-valid-until" ;;
    esac
    "$configure" "$root.partial"
    mv "$root.partial" "$root"
    echo "Made the chroot in $((SECONDS - started)) s"
}

# Mounts what programs in the chroot ROOT expect: /proc, /dev with a pseudo-terminal instance of
# its own, and fresh /dev/shm, /tmp and /run (with /run/lock); with --sys, this machine's /sys
# too. Only inside InNamespaces, whose mount namespace takes the mounts with it when it ends.
MountChroot() {
    local root=$1
    mount -t proc proc "$root/proc"
    [ "${2:-}" != --sys ] || mount --rbind /sys "$root/sys"
    mount --bind /dev "$root/dev"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
    mount --bind "$root/dev/pts/ptmx" "$root/dev/ptmx"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    mount -t tmpfs -o mode=755 tmpfs "$root/run"
    mkdir -m 1777 "$root/run/lock"
}

# Runs FUNCTION (one of the caller's, which may call MountChroot) with ARG... in a mount and
# process namespace of its own, and returns its exit code: the mounts vanish with it, and so
# does every process it starts, however it ends. An interrupted or ended script ends it too:
# the signal kills unshare, and unshare's end kills the namespace's first process
# (--kill-child), and with it every other, even those that ignore signals.
InNamespaces() {
    local unshare status=0
    export -f "${1:?}" MountChroot
    unshare --mount --pid --fork --kill-child --propagation private -- \
        bash -Eeuo pipefail -c '"$@"' in-namespaces "$@" &
    unshare=$!
    trap 'kill -KILL "$unshare" 2>/dev/null; wait "$unshare" 2>/dev/null || true
        echo "Interrupted: the run and every process of it ended" >&2; exit 130' INT TERM HUP
    wait "$unshare" || status=$?
    trap - INT TERM HUP
    return "$status"
}
