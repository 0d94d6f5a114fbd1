#!/usr/bin/env bash
# Runs a command in the setting a screen reader works in: a private X server, a session bus of
# its own, and the desktop's accessibility bus started with the screen reader switched on.
# Every helper it waits for is named when it fails, with what it got instead; the command's
# own exit code is passed on, and a failing one is reported too.
# Usage: atspi_session.sh COMMAND [ARG...]
# ATSPI_SESSION_NEEDS names the command's own tools (space-separated), checked with the
# session's before anything starts: a missing one skips the test (exit 77).
set -Eeuo pipefail
# shellcheck source=../e2e/x11_session.sh
source "$(dirname "$0")/../e2e/x11_session.sh"
source "$(dirname "$0")/../e2e/test_locale.sh"

for tool in Xvfb dbus-run-session dbus-send ${ATSPI_SESSION_NEEDS:-}; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/setup.sh --tests installs it)"
        exit 77
    fi
done
if [ ! -x /usr/libexec/at-spi-bus-launcher ]; then
    echo "SKIP: the accessibility bus is not installed (package at-spi2-core; scripts/setup.sh --tests installs it)"
    exit 77
fi
test_locale_require

# The XDG folders of the bus, its settings (dconf) and fontconfig: the scratch folder's, never HOME's.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/atspi_session.XXXXXX")
trap 'x11_stop; rm -rf "$scratch"' EXIT
test_scratch_home "$scratch"
x11_start || { echo "FAIL: waited for a private X server (Xvfb), it did not start" >&2; exit 1; }
# a test that needs a listening screen reader fails here rather than skip
export SINPLOT_ATSPI_SESSION=1

# The bus is started on demand; a desktop starts it at login, and a screen reader announces
# itself through its status, which is what makes Qt's bridge start sending.
status=0
dbus-run-session -- bash -c '
    set -Eeuo pipefail
    trap "echo \"FAIL: atspi_session.sh, on the session bus: \\\"\$BASH_COMMAND\\\" exited with \$?\" >&2" ERR
    source "$0"
    atspi_announce_screen_reader || { echo "FAIL: atspi_session.sh: the accessibility bus did not come up" >&2; exit 1; }
    exec "$@"' "$(dirname "$0")/atspi_status.sh" "$@" || status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    echo "FAIL: atspi_session.sh: \"$*\" exited with $status under the accessibility bus" >&2
fi
exit "$status"
