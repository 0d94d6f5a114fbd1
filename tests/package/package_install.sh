#!/usr/bin/env bash
# Installs the build into a scratch prefix, then checks where the files land, that the desktop
# entry and the AppStream metadata pass their validators, and that they agree with each other.
# Usage: package_install.sh BUILD-DIR APP-ID EXECUTABLE
set -euo pipefail
export LC_ALL=C.UTF-8
build=$1 appId=$2 executable=$3

for tool in desktop-file-validate appstreamcli rsvg-convert readelf; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"
        exit 77
    fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" || { cat "$scratch/install.log"; exit 1; }

failures=0
Fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

desktop=$prefix/share/applications/$appId.desktop
icon=$prefix/share/icons/hicolor/scalable/apps/$appId.svg
metainfo=$prefix/share/metainfo/$appId.metainfo.xml

# Nothing but these four files, each in the place desktops and software centres look.
expected=$(printf '%s\n' "bin/$executable" "share/applications/$appId.desktop" \
    "share/icons/hicolor/scalable/apps/$appId.svg" "share/metainfo/$appId.metainfo.xml" | sort)
actual=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
[ "$actual" = "$expected" ] || Fail "installed files differ:"$'\n'"$(diff <(echo "$expected") <(echo "$actual") || true)"
[ -x "$prefix/bin/$executable" ] || Fail "bin/$executable is not executable"
if readelf -d "$prefix/bin/$executable" | grep -qE 'RUNPATH|RPATH'; then
    Fail "bin/$executable carries a run path into the installed system"
fi

# Hints and infos count too: they flag what menus and software centres show badly (a second
# main category puts the entry in two menus).
validation=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$validation" ] ||
    Fail "desktop-file-validate: $validation"
appstreamcli validate --no-net --strict "$metainfo" || Fail "appstreamcli rejects the metadata"
rsvg-convert --width 16 --height 16 --output "$scratch/icon.png" "$icon" || Fail "the icon does not render"

# The entry's own keys (the file has the one group, so the first match is that group's).
DesktopKey() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
while IFS='|' read -r key value; do
    [ "$(DesktopKey "$key")" = "$value" ] || Fail "desktop $key is '$(DesktopKey "$key")', expected '$value'"
done <<TABLE
Type|Application
Name|График функции
Exec|$executable
Icon|$appId
Terminal|false
Categories|Education;Math;
StartupWMClass|$executable
TABLE
# The menu shows the untranslated comment to Russian users, so it must be Russian text.
DesktopKey Comment | grep -qP '\p{Cyrillic}' || Fail "desktop Comment is not Russian: '$(DesktopKey Comment)'"

# The metadata names the same component, desktop entry and program.
while IFS= read -r element; do
    grep -qF "$element" "$metainfo" || Fail "metainfo lacks $element"
done <<TABLE
<component type="desktop-application">
<id>$appId</id>
<launchable type="desktop-id">$appId.desktop</launchable>
<binary>$executable</binary>
<name xml:lang="ru">График функции</name>
<project_license>LicenseRef-proprietary</project_license>
TABLE
grep -q '@[A-Z_]*@' "$metainfo" && Fail "metainfo holds an unreplaced @VARIABLE@"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "installed files and metadata are sound"
