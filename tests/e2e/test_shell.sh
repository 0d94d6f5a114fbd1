# shellcheck shell=bash
# The strict mode and the bounded waits of every test script, to be sourced first:
#
#   (sourcing)                     set -Eeuo pipefail with inherit_errexit, and an ERR trap that
#                                  names, for any command failing where nothing checks it, the
#                                  script, the line, the functions it was called through, the
#                                  command and its exit status; in helper functions and command
#                                  substitutions too, where a plain ERR trap never reaches
#   wait_until [--while PID NAME] SECONDS WHAT COMMAND...
#                                  runs COMMAND every tenth of a second until it succeeds; after
#                                  SECONDS (tenths allowed), or once process PID (called NAME)
#                                  has ended, says what it waited for and returns 1
#   test_fail MESSAGE              prints "FAIL: MESSAGE" and ends the script with 1
#   test_need TOOL PACKAGE         ends the script with 77, which ctest counts as skipped,
#                                  naming TOOL and its package, unless TOOL is a command here;
#                                  for the display tools and buses a test needs, checked before
#                                  it starts anything
#   test_scratch_home FOLDER       makes config, cache, data and runtime (mode 0700) in FOLDER
#                                  and exports the XDG base directory variables for them: what
#                                  servers, buses and fontconfig write goes there, never to HOME
#
# A failure inside a command substitution is named twice: where it happened, then the
# assignment it ended.

set -Eeuo pipefail
shopt -s inherit_errexit

test_shell_on_error() {
    local status=$1 line=$2 command=$BASH_COMMAND
    # frame 0 is this handler; frame 1 is where the command failed
    local file=${BASH_SOURCE[1]:-$0} where
    where="$(basename "$file") line $line"
    # A function that returned non-zero leaves its own "return" as the command: the call is
    # the line's text.
    if [[ $command == return* ]] && [ -r "$file" ]; then
        command=$(sed -n "${line}{s/^[[:space:]]*//;p;}" "$file")
    fi
    local i chain=
    for ((i = 1; i < ${#FUNCNAME[@]} - 1; i++)); do
        [ "${FUNCNAME[i]}" = source ] && continue
        chain+="${chain:+, }${FUNCNAME[i]} from $(basename "${BASH_SOURCE[i + 1]}") line ${BASH_LINENO[i]}"
    done
    echo "FAIL: $where${chain:+ (in $chain)}: \"$command\" exited with $status" >&2
}
trap 'test_shell_on_error $? $LINENO' ERR

# Microseconds since the epoch, whatever decimal separator the locale gives the shell.
test_shell_now() {
    local now=${EPOCHREALTIME//[!0-9]/}
    printf '%s' "${now#"${now%%[!0]*}"}"
}

# SECONDS with up to six decimals, '.' for the decimal separator, in microseconds.
test_shell_microseconds() {
    local whole=${1%%.*} fraction=
    [[ $1 == *.* ]] && fraction=${1#*.}
    [[ $whole =~ ^[0-9]*$ && $fraction =~ ^[0-9]{0,6}$ && -n $whole$fraction ]] ||
        test_fail "not a number of seconds: \"$1\""
    fraction=${fraction}000000
    printf '%s' $((10#${whole:-0} * 1000000 + 10#${fraction:0:6}))
}

wait_until() {
    local pid='' name=''
    if [ "$1" = --while ]; then
        pid=$2 name=$3
        shift 3
    fi
    local seconds=$1 what=$2
    shift 2
    local deadline
    deadline=$(($(test_shell_now) + $(test_shell_microseconds "$seconds")))
    until "$@"; do
        if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
            echo "waited for $what; $name (process $pid) ended first" >&2
            return 1
        fi
        if [ "$(test_shell_now)" -ge "$deadline" ]; then
            echo "waited ${seconds}s for $what" >&2
            return 1
        fi
        sleep 0.1
    done
}

test_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

test_need() {
    command -v "$1" >/dev/null && return 0
    echo "SKIP: $1 is missing (package $2; scripts/setup.sh --tests installs it)"
    exit 77
}

test_scratch_home() {
    mkdir -p "$1/config" "$1/cache" "$1/data" "$1/runtime"
    chmod 700 "$1/runtime"
    export XDG_CONFIG_HOME=$1/config XDG_CACHE_HOME=$1/cache XDG_DATA_HOME=$1/data XDG_RUNTIME_DIR=$1/runtime
}
