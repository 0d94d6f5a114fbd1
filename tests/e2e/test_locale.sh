# shellcheck shell=bash
# The locale an end-to-end test runs under, to be sourced:
#
#   test_locale_require      fails unless the locale named by LC_ALL (else LANG) loads; exits
#                            77 instead where the suite could not compile its locales
#   test_locale_begin        the same, then sets DECIMAL and GROUP to the separators the
#                            program takes from it (one character each; GROUP empty for no
#                            grouping)
#   test_locale_number TEXT  prints TEXT, written with '.' for decimals and ',' between
#                            groups, with those separators
#   test_locale_canonical T  the reverse: T with the locale's separators back to '.' and ','
#   test_locale_typed TEXT   prints a field text written with '.' for the decimal separator
#                            and ',' for a character that is not one (the other of the two)
#
# The locale is asked for as a program asks for it at start-up, and as the C++ tests do
# (program_locale.h): through LOCPATH, which ctest sets to the locales the suite compiles
# (test_locales.sh), else from the machine's own; `locale -a` would list only the latter. A
# missing locale would leave the program's C library in "C" and hide every fault of its kind, so
# it fails the test; it skips only where the suite's set-up could not compile the locales, and
# says why (LOCPATH/unavailable).

# Whether the C library loads the locale whole: it complains on stderr where it cannot.
test_locale_loads() {
    local problem
    problem=$(LC_ALL=$1 locale -k LC_NUMERIC 2>&1 >/dev/null) && [ -z "$problem" ]
}

test_locale_require() {
    TEST_LOCALE=${LC_ALL:-${LANG:-C}}
    test_locale_loads "$TEST_LOCALE" && return 0
    if [ -n "${LOCPATH:-}" ] && [ -f "$LOCPATH/unavailable" ]; then
        echo "SKIP: locale $TEST_LOCALE: $(cat "$LOCPATH/unavailable")"
        exit 77
    fi
    if [ -n "${LOCPATH:-}" ]; then
        echo "FAIL: locale $TEST_LOCALE does not load from LOCPATH=$LOCPATH, where the test test_locales" \
            "compiles it: run the tests through ctest" >&2
    else
        echo "FAIL: locale $TEST_LOCALE is not generated: run the tests through ctest, which compiles it," \
            "or generate it (\`sudo sed -i 's/^# *$TEST_LOCALE/$TEST_LOCALE/' /etc/locale.gen && sudo locale-gen\`)" >&2
    fi
    return 1
}

test_locale_begin() {
    test_locale_require || return
    # the system's symbols under the program's one-character rule, as Qt's locale data has them
    case ${TEST_LOCALE%%.*} in
        C | POSIX | en_US) DECIMAL=. GROUP=, ;;
        ru_RU) DECIMAL=, GROUP=$'\xc2\xa0' ;;      # no-break space
        de_DE) DECIMAL=, GROUP=. ;;
        fr_FR) DECIMAL=, GROUP=$'\xe2\x80\xaf' ;; # narrow no-break space
        de_CH)
            # an apostrophe, which Qt's locale data spells U+2019 or, in later releases, U+0027:
            # the one this Qt has (SINPLOT_QT_GROUP_SEPARATOR, a helper that asks it), of those two
            DECIMAL=.
            GROUP=$("${SINPLOT_QT_GROUP_SEPARATOR:?the test needs SINPLOT_QT_GROUP_SEPARATOR under $TEST_LOCALE}")
            case $GROUP in
                $'\xe2\x80\x99' | "'") ;;
                *) GROUP=$'\xe2\x80\x99' ;; # any other spelling fails the test, which expects this one
            esac
            ;;
        *)
            echo "FAIL: no separators known for locale $TEST_LOCALE; add them to test_locale.sh" >&2
            return 1
            ;;
    esac
    echo "locale $TEST_LOCALE: decimal separator '$DECIMAL', group separator '$GROUP'"
}

test_locale_number() {
    local text=${1//,/$'\x01'}
    text=${text//./$DECIMAL}
    printf '%s' "${text//$'\x01'/$GROUP}"
}

test_locale_typed() {
    local other=,
    [ "$DECIMAL" = , ] && other=.
    local text=${1//,/$'\x01'}
    text=${text//./$DECIMAL}
    printf '%s' "${text//$'\x01'/$other}"
}

test_locale_canonical() {
    local text=$1
    [ -n "$GROUP" ] && text=${text//"$GROUP"/$'\x01'}
    text=${text//"$DECIMAL"/.}
    printf '%s' "${text//$'\x01'/,}"
}
