#!/usr/bin/env bash
# Compiles the locales the tests run under into a folder of the build tree with localedef, from
# the locale sources (package locales), so that a machine needs none of them generated: a
# distribution's build chroot has only C.UTF-8. The tests find them there through LOCPATH,
# which also keeps the machine's own locales out of their runs. A locale compiled before is
# kept while it loads and is newer than its source and than localedef.
# Where localedef or a source is missing, this says so and exits 77, leaving the reason in
# FOLDER/unavailable, which each test that needs the locales reads to skip with it; any other
# failure fails.
# Usage: test_locales.sh FOLDER LOCALE...   (LOCALE as LANGUAGE_TERRITORY.CHARSET: ru_RU.UTF-8)
set -Eeuo pipefail
trap 'echo "FAIL: test_locales.sh line $LINENO: \"$BASH_COMMAND\" exited with $?" >&2' ERR
export LC_ALL=C
out=$1
shift
mkdir -p "$out"
out=$(cd "$out" && pwd)
reason_file=$out/unavailable

Skip() {
    printf '%s\n' "$*" >"$reason_file"
    echo "SKIP: $*"
    exit 77
}

localedef=$(command -v localedef) || Skip "localedef is missing (package libc-bin), so the test locales cannot be made"
# Where this localedef reads the character maps; the locale sources lie beside them, unless
# I18NPATH names another place ("System's directory for character maps : FOLDER").
charmaps=$("$localedef" --help | sed -n "s/^System's directory for character maps *: *//p")
[ -n "$charmaps" ] || { echo "FAIL: localedef --help names no folder of character maps" >&2; exit 1; }
sources=${I18NPATH:-$(dirname "$charmaps")}
sources=${sources%%:*}/locales

# The folder name the C library looks for first: the character set lower-cased, without
# punctuation (UTF-8 becomes utf8), as it spells the name a program is given.
FolderOf() {
    local language=${1%%.*} charset=${1#*.}
    charset=${charset//[!A-Za-z0-9]/}
    printf '%s.%s' "$language" "${charset,,}"
}

# Loads through LOCPATH as a program started under it does, with nothing said on stderr.
Loads() {
    local problem
    problem=$(LOCPATH=$out LC_ALL=$1 locale -k LC_NUMERIC 2>&1 >/dev/null) && [ -z "$problem" ]
}

to_make=()
kept=()
for locale in "$@"; do
    [[ $locale == *.* ]] || { echo "FAIL: \"$locale\" names no character set (ru_RU.UTF-8)" >&2; exit 1; }
    language=${locale%%.*} charset=${locale#*.}
    source=$sources/$language
    [ -f "$source" ] || Skip "no source of the locale $locale ($source; package locales)"
    charmap=$charmaps/$charset
    [ -f "$charmap" ] || charmap=$charmap.gz
    [ -f "$charmap" ] || Skip "no character map $charset in $charmaps (package locales)"
    compiled=$out/$(FolderOf "$locale")/LC_NUMERIC
    if [ "$compiled" -nt "$source" ] && [ "$compiled" -nt "$charmap" ] && [ "$compiled" -nt "$localedef" ] &&
        Loads "$locale"; then
        kept+=("$locale")
    else
        to_make+=("$locale")
    fi
done

# Side by side, each into a folder of its own that replaces the old one once it is whole.
# Exit code 1 is localedef's "warnings, output written", which -c asks for: Debian's own
# locale-gen compiles the same way.
pids=()
for locale in "${to_make[@]}"; do
    folder=$(FolderOf "$locale")
    (
        rm -rf "$out/.new-$folder"
        status=0
        "$localedef" -c -i "${locale%%.*}" -f "${locale#*.}" "$out/.new-$folder" >"$out/.log-$folder" 2>&1 ||
            status=$?
        [ "$status" -le 1 ] && [ -f "$out/.new-$folder/LC_NUMERIC" ] || exit 1
        rm -rf "${out:?}/$folder"
        mv "$out/.new-$folder" "$out/$folder"
    ) &
    pids+=("$!")
done
failed=()
for i in "${!pids[@]}"; do
    wait "${pids[i]}" || failed+=("${to_make[i]}")
done
for locale in "${failed[@]}"; do
    echo "FAIL: localedef could not compile $locale; it said:" >&2
    cat "$out/.log-$(FolderOf "$locale")" >&2
done
[ ${#failed[@]} -eq 0 ] || exit 1
rm -f "$out"/.log-*

for locale in "$@"; do
    Loads "$locale" || {
        echo "FAIL: $locale, compiled into $out, does not load: $(LOCPATH=$out LC_ALL=$locale locale -k LC_NUMERIC 2>&1 >/dev/null)" >&2
        exit 1
    }
done
rm -f "$reason_file"
echo "test locales in $out: made ${to_make[*]:-none}; kept ${kept[*]:-none}"
