#!/usr/bin/env bash
# Installs the build into a scratch prefix, then checks where the files land, that the desktop
# entry and the AppStream metadata pass their validators, and that they agree with each other.
# The embedded window icon must still be a rendering of the installed SVG.
# Usage: package_install.sh SOURCE-DIR BUILD-DIR APP-ID EXECUTABLE
set -Eeuo pipefail
export LC_ALL=C.UTF-8
# shellcheck source=../e2e/test_shell.sh
source "$(dirname "$0")/../e2e/test_shell.sh"
source=$1 build=$2 appId=$3 executable=$4

for tool in desktop-file-validate appstreamcli rsvg-convert readelf compare; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/setup.sh --tests installs it)"
        exit 77
    fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/package_install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
test_scratch_home "$scratch/home"
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" || { cat "$scratch/install.log"; exit 1; }

failures=0
Fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

desktop=$prefix/share/applications/$appId.desktop
icon=$prefix/share/icons/hicolor/scalable/apps/$appId.svg
metainfo=$prefix/share/metainfo/$appId.metainfo.xml

# Nothing but these files, each in the place desktops, software centres and man look; nothing
# of Debian's own (copyright, changelog.Debian.gz, lintian overrides), which a distribution's
# packaging writes itself and the project's package adds on its own.
expected=$(printf '%s\n' "bin/$executable" "share/applications/$appId.desktop" \
    "share/icons/hicolor/scalable/apps/$appId.svg" "share/metainfo/$appId.metainfo.xml" \
    "share/man/man1/$executable.1.gz" | sort)
actual=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
[ "$actual" = "$expected" ] || Fail "installed files differ:"$'\n'"$(diff <(echo "$expected") <(echo "$actual") || true)"
[ -x "$prefix/bin/$executable" ] || Fail "bin/$executable is not executable"
if grep -qE 'RUNPATH|RPATH' <<<"$(readelf -d "$prefix/bin/$executable")"; then
    Fail "bin/$executable carries a run path into the installed system"
fi

# Hints and infos count too: they flag what menus and software centres show badly (a second
# main category puts the entry in two menus).
validation=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$validation" ] ||
    Fail "desktop-file-validate: $validation"
# Every note of the validator fails, but for two that the releases' validators raise and the
# file cannot answer: the project has no home page, and a URL would be invented; and
# validators before <developer> was defined (AppStream 0.16) call it unknown, while later
# ones require it in place of the deprecated <developer_name>.
validation=$(appstreamcli validate --no-net --strict "$metainfo" 2>&1) || true
grep -q '^[EWI]: \|Validation \(was successful\|failed\)' <<<"$validation" ||
    Fail "appstreamcli gave no verdict: $validation"
unexpected=$(grep '^[EWI]: ' <<<"$validation" |
    grep -vE '^W: [^ ]+:~: url-homepage-missing$|^I: [^ ]+:[0-9]+: unknown-tag developer$' || true)
[ -z "$unexpected" ] || Fail "appstreamcli rejects the metadata:"$'\n'"$unexpected"
rsvg-convert --width 16 --height 16 --output "$scratch/icon.png" "$icon" || Fail "the icon does not render"
# The window icon is the PNG kept beside the SVG (scripts/render-icon.sh): a changed SVG with a
# stale PNG would give the window another picture than the menu. A renderer of another version
# may shade an edge pixel differently, hence the small tolerance.
rsvg-convert --width 128 --height 128 --output "$scratch/icon128.png" "$icon"
differing=$(compare -metric AE -fuzz 5% "$scratch/icon128.png" "$source/data/$appId.png" null: 2>&1) || true
# ImageMagick 7 follows the count with its normalised form: "12 (0.0007)"
differing=${differing%% *}
[ "$differing" -le 50 ] 2>/dev/null ||
    Fail "data/$appId.png is not the SVG's rendering ($differing pixels differ): run scripts/render-icon.sh"

# The entry's own keys (the file has the one group, so the first match is that group's).
DesktopKey() { sed -n "/^$1=/{s///p;q}" "$desktop"; }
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
grep -qP '\p{Cyrillic}' <<<"$(DesktopKey Comment)" || Fail "desktop Comment is not Russian: '$(DesktopKey Comment)'"

# The metadata names the same component, desktop entry and program.
while IFS= read -r element; do
    grep -qF "$element" "$metainfo" || Fail "metainfo lacks $element"
done <<TABLE
<component type="desktop-application">
<id>$appId</id>
<launchable type="desktop-id">$appId.desktop</launchable>
<binary>$executable</binary>
<name xml:lang="ru">График функции</name>
<metadata_license>MIT</metadata_license>
<project_license>MIT</project_license>
<developer id="io.github.sinplot">
<name>The sinplot developers</name>
TABLE
grep -q '@[A-Z_]*@' "$metainfo" && Fail "metainfo holds an unreplaced @VARIABLE@"
# The project publishes no web address of its own, so the file may name none.
grep -qiE 'https?://' "$metainfo" && Fail "metainfo names a URL: $(grep -iE 'https?://' "$metainfo")"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "installed files and metadata are sound"
