#!/usr/bin/env bash
# Builds the Debian package, has lintian check it (any error or warning fails), unpacks it
# into a scratch root (never into the machine's own system), checks its control fields and
# files, then starts the unpacked program on a private
# X server against the system's Qt, finds its window and closes it as a window manager would.
# Usage: package_deb.sh BUILD-DIR APP-ID EXECUTABLE VERSION CAPTION CLOSE-WINDOW-TOOL SOURCE-DIR HARDENED
#   HARDENED  1 when the build carries the project's hardening flags (an optimised configuration),
#             0 when its flags are the builder's own (a distribution's build type None)
set -Eeuo pipefail
export LC_ALL=C.UTF-8
build=$1 appId=$2 executable=$3 version=$4 caption=$5 source=$7 hardened=$8
export X11_CLOSE_HELPER=$6
# shellcheck source=../e2e/x11_session.sh
source "$(dirname "$0")/../e2e/x11_session.sh"

# cpack's Debian generator needs file(1) to find the binaries dpkg-shlibdeps reads.
for tool in cpack dpkg-deb file lintian readelf ldd Xvfb xdotool xprop; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/setup.sh --tests installs it)"
        exit 77
    fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/package_deb.XXXXXX")
programPid=
Cleanup() {
    if [ -n "$programPid" ]; then kill -9 "$programPid" 2>/dev/null || true; fi
    x11_stop
    rm -rf "$scratch"
}
trap Cleanup EXIT
test_scratch_home "$scratch"

failures=0
Fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# cpack's own work folder goes to the scratch directory too, so that a test run leaves the build
# tree as it was.
timeout 300 cpack -G DEB -B "$scratch/out" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; exit 1; }
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "expected one .deb, got: ${debs[*]}"; exit 1; }
deb=${debs[0]}

# What Debian's own archive checks would say: any error or warning fails, but for one that is
# left for lintian to say rather than overridden (an override of a tag that another release's
# lintian does not know is itself an error there): Debian 13's run of the AppStream validator,
# whose one warning is the home page the project does not have; package_install.sh validates
# the metadata itself and accepts that warning alone. (The package overrides the tag of a
# Debian upload's first changelog entry, which should close a bug: it is no upload.) Infos are
# shown, not failed, except lintian's hardening tags where the build carries the project's own
# hardening: lintian reports a binary built without the flags of dpkg-buildflags only as infos.
# Where the flags are a distribution's (its build type None), which of them it uses is its own
# choice, and the tags are only shown.
lintian --fail-on none --display-info --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 ||
    Fail "lintian did not run:"$'\n'"$(cat "$scratch/lintian.log")"
rejections=$(grep -E '^[EW]: ' "$scratch/lintian.log" |
    grep -vxE "W: $executable: appstream-metadata-validation-failed( .*)?" || true)
[ -z "$rejections" ] || Fail "lintian rejects the package:"$'\n'"$(cat "$scratch/lintian.log")"
[ -s "$scratch/lintian.log" ] && { echo "lintian's notes:"; cat "$scratch/lintian.log"; }
[ "$hardened" = 1 ] && grep -qE '^I: [^ ]+ hardening-' "$scratch/lintian.log" &&
    Fail "the program lacks hardening flags (the hardening- notes above)"

while IFS='|' read -r field value; do
    [ "$(dpkg-deb -f "$deb" "$field")" = "$value" ] || Fail "$field is '$(dpkg-deb -f "$deb" "$field")', expected '$value'"
done <<TABLE
Package|$executable
Version|$version-1
Architecture|$(dpkg --print-architecture)
Section|math
Priority|optional
TABLE
for field in Maintainer Description; do
    [ -n "$(dpkg-deb -f "$deb" "$field")" ] || Fail "$field is empty"
done

root=$scratch/root
dpkg -x "$deb" "$root"
expected=$(printf '%s\n' "usr/bin/$executable" "usr/share/applications/$appId.desktop" \
    "usr/share/icons/hicolor/scalable/apps/$appId.svg" "usr/share/metainfo/$appId.metainfo.xml" \
    "usr/share/man/man1/$executable.1.gz" "usr/share/doc/$executable/copyright" \
    "usr/share/doc/$executable/changelog.Debian.gz" "usr/share/doc/$executable/changelog.gz" \
    "usr/share/lintian/overrides/$executable" | sort)
actual=$(cd "$root" && find . -type f | sed 's|^\./||' | sort)
[ "$actual" = "$expected" ] || Fail "packaged files differ:"$'\n'"$(diff <(echo "$expected") <(echo "$actual") || true)"
[ -x "$root/usr/bin/$executable" ] || { Fail "usr/bin/$executable is not executable"; exit 1; }

# Every package the program needs at run time: the one that holds each library it links to, by
# whatever name this release gives it (Debian 13 renamed many, libqt6core6 to libqt6core6t64),
# and what Qt and the window load while running (Debian ships the X11 platform plugin on its own).
dependsNames=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/[[:space:]]//g')
needed=$(readelf -d "$root/usr/bin/$executable" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
grep -q '^libQt6Widgets\.' <<<"$needed" || Fail "the program does not link to Qt Widgets: $needed"
required=(qt6-qpa-plugins fonts-liberation)
loaded=$(ldd "$root/usr/bin/$executable")
for library in $needed; do
    # the path the loader takes; dpkg may have it registered with or without the /usr prefix
    path=$(awk -v lib="$library" '$1 == lib && $2 == "=>" && $3 ~ /^\// { print $3; exit }' <<<"$loaded")
    [ -n "$path" ] || { Fail "the loader finds no $library: $loaded"; continue; }
    owners=$( { dpkg-query -S "$path" || dpkg-query -S "${path#/usr}" || dpkg-query -S "/usr$path"; } 2>/dev/null) || true
    owner=$(sed -n 's/^\([^ ,]*\): \/.*/\1/p' <<<"$owners" | awk 'NR == 1')
    [ -n "$owner" ] || { Fail "no package holds $path"; continue; }
    required+=("${owner%%:*}")
done
for package in "${required[@]}"; do
    grep -qx "$package" <<<"$dependsNames" || Fail "Depends lacks $package: $(dpkg-deb -f "$deb" Depends)"
done

# The changelogs' newest entries are this very package and this version, so a version bump must
# add an entry to both: the package's, in Debian's format, and the upstream one of CHANGELOG.md.
changelogVersion=$(zcat "$root/usr/share/doc/$executable/changelog.Debian.gz" | sed -n '1s/^[^ ]* (\([^)]*\)).*/\1/p')
[ "$changelogVersion" = "$version-1" ] ||
    Fail "the package's changelog's newest entry is '$changelogVersion', the package is $version-1"
upstreamVersion=$(zcat "$root/usr/share/doc/$executable/changelog.gz" | awk '/^## / && !v { v = $2 } END { print v }')
[ "$upstreamVersion" = "$version" ] ||
    Fail "the upstream changelog's newest entry is '$upstreamVersion', the version is $version"

# The copyright file carries LICENSE's terms word for word, in Debian's indented form.
copyright=$root/usr/share/doc/$executable/copyright
licenseTerms=$(sed '1,/^Copyright/d' "$source/LICENSE" | sed '/./,$!d')
copyrightTerms=$(awk '/^License: / { terms = ""; next } { terms = terms $0 "\n" } END { printf "%s", terms }' "$copyright" |
    sed 's/^ //; s/^\.$//')
[ "$copyrightTerms" = "$licenseTerms" ] ||
    Fail "the copyright file's licence differs from LICENSE:"$'\n'"$(diff <(echo "$licenseTerms") <(echo "$copyrightTerms") || true)"

x11_start
"$root/usr/bin/$executable" >"$scratch/program.log" 2>&1 &
programPid=$!

if ! window=$(x11_find_window "$caption" 30); then
    Fail "no window of the unpacked program appeared"
    cat "$scratch/program.log"
    exit 1
fi
[ "$(xdotool getwindowpid "$window")" = "$programPid" ] || Fail "window \"$caption\" is not the unpacked program's"

# A desktop ties the running window to its menu entry through StartupWMClass.
wmClass=$(xprop -id "$window" WM_CLASS)
wmClassKey=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/$appId.desktop")
grep -qF "\"$wmClassKey\"" <<<"$wmClass" || Fail "StartupWMClass '$wmClassKey' is not in $wmClass"
# The window icon comes from the PNG resource, so it must be set without Qt's SVG plugins.
# Qt may set the property just after the window is mapped: wait for it, bounded.
has_icon() { local icon; icon=$(xprop -id "$window" _NET_WM_ICON 2>/dev/null) && [[ $icon == *'Icon ('* ]]; }
wait_until --while "$programPid" "the program" "$X11_TIMEOUT" "the window's icon (_NET_WM_ICON)" has_icon ||
    Fail "the window has no icon"

x11_close_window "$window" || Fail "could not ask the window to close"
if x11_wait_exit "$programPid" 15; then
    programPid=
    [ "$X11_EXIT_CODE" -eq 0 ] || Fail "the program exited with code $X11_EXIT_CODE"
else
    Fail "the program did not exit after its window was closed"
fi

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; cat "$scratch/program.log"; exit 1; }
echo "the package installs and its program runs"
