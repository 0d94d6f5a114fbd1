# shellcheck shell=bash
# Sourced by the scripts that install Debian packages on the machine they run on (setup.sh,
# test-release.sh, test-buildd.sh): apt-get as root (through sudo otherwise), one call at a
# time. apt takes its locks without waiting (`apt-get update` has no option to wait for the lock
# of the package lists), so two of the project's installs at once, a chroot's preparation beside
# this machine's setup, would fail on each other's. Each call here first takes the project's own
# lock, then waits while another program (unattended-upgrades, a package manager) holds one of
# apt's. Each wait is bounded and says what it waited for when it gives up.
#
#   AptGet ARG...            apt-get ARG..., non-interactive
#   AptUpdate                apt-get update, once per script
#   Installed PACKAGE        whether PACKAGE is installed
#   Available PACKAGE        whether this release has PACKAGE to install (after AptUpdate)
#   InstallMissing ENTRY...  installs each ENTRY that is missing; an ENTRY "first|second" is met
#                            by either, and the first that this release has is taken
# SINPLOT_APT_WAIT: the seconds each wait may last (default 1800).

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

apt_locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)

# Who holds a lock on FILE, as "process PID (NAME)", one a line: from the kernel's table of
# locks, which names a file by its device (major:minor, in hexadecimal) and inode, and covers
# apt's fcntl locks and flock's alike.
LockHolders() {
    local file=$1 dev inode pid
    [ -e "$file" ] && [ -r /proc/locks ] || return 0
    read -r dev inode < <(stat -L -c '%d %i' "$file")
    # waiting requests ("->") hold nothing; the process is the field before the file
    for pid in $(awk -v file="$(printf '%02x:%02x:%s' $(((dev >> 8) & 0xfff)) $(((dev & 0xff) | ((dev >> 12) & 0xfff00))) "$inode")" \
        '!/->/ { for (i = 2; i <= NF; i++) if ($i == file) print $(i - 1) }' /proc/locks | sort -u); do
        echo "process $pid ($(cat "/proc/$pid/comm" 2>/dev/null || echo gone))"
    done
}

# The first of apt's locks that a process holds, with its holders; false when all are free.
AptLockHeld() {
    local file holders
    for file in "${apt_locks[@]}"; do
        holders=$(LockHolders "$file")
        [ -z "$holders" ] || { echo "$file, held by ${holders//$'\n'/, }"; return 0; }
    done
    return 1
}

AptGet() {
    local wait=${SINPLOT_APT_WAIT:-1800} lock=/run/lock/sinplot-apt.lock started=$SECONDS fd held said='' status
    [ ${#as_root[@]} -eq 0 ] || command -v sudo >/dev/null ||
        { echo "FAIL: apt-get $1 needs root, and sudo is not installed: run this as root" >&2; return 1; }
    [ -d /run/lock ] || lock=${TMPDIR:-/tmp}/sinplot-apt.lock
    # readable by every user, so that root's runs and a user's (through sudo) share it
    (umask 000 && : >>"$lock") 2>/dev/null || true
    exec {fd}<"$lock"
    if ! flock -n "$fd"; then
        echo "Waiting for another apt-get of this project to end: $(LockHolders "$lock" | paste -sd,)"
        flock -w "$wait" "$fd" || {
            echo "FAIL: waited $wait s for the project's lock $lock, held by $(LockHolders "$lock" | paste -sd,)" >&2
            exec {fd}<&-
            return 1
        }
    fi
    while :; do
        while held=$(AptLockHeld); do
            if [ $((SECONDS - started)) -ge "$wait" ]; then
                echo "FAIL: waited $wait s for apt's lock $held" >&2
                exec {fd}<&-
                return 1
            fi
            [ -n "$said" ] || { echo "Waiting for apt's lock $held"; said=1; }
            sleep 1
        done
        # The lock goes no further than this call: a service a package starts keeps none.
        status=0
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
            apt-get -o DPkg::Lock::Timeout=$((wait - (SECONDS - started))) "$@" {fd}<&- || status=$?
        # another program took a lock between the wait and apt-get's start: wait for it again
        [ "$status" -ne 0 ] && AptLockHeld >/dev/null && [ $((SECONDS - started)) -lt "$wait" ] || break
    done
    exec {fd}<&-
    return "$status"
}

apt_updated=0
# a fresh system's package lists may be empty: read them before choosing
AptUpdate() {
    [ "$apt_updated" = 1 ] && return 0
    AptGet update -qq
    apt_updated=1
}

Installed() { [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]; }
Available() { [ -n "$(apt-cache show --no-all-versions "$1" 2>/dev/null | sed -n 's/^Version: //p')" ]; }

InstallMissing() {
    local entry choices p chosen missing=()
    for entry in $(printf '%s\n' "$@" | sort -u); do
        IFS='|' read -r -a choices <<<"$entry"
        chosen=
        for p in "${choices[@]}"; do
            if Installed "$p"; then chosen=installed; break; fi
        done
        [ "$chosen" = installed ] && continue
        AptUpdate
        for p in "${choices[@]}"; do
            if Available "$p"; then chosen=$p; break; fi
        done
        [ -n "$chosen" ] || { echo "FAIL: this release has none of: ${choices[*]}" >&2; return 1; }
        missing+=("$chosen")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    echo "Installing: ${missing[*]}"
    AptGet install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}
