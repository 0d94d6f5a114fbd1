#!/usr/bin/env bash
# Runs a command (a Qt test, say) with its windows on a private X server instead of the
# offscreen platform: real windows, drawn and measured by a real window system. Exits 77
# (skipped) without Xvfb, or where the test locale could not be made, as the command may too.
# Usage: on_x11.sh COMMAND [ARG...]
set -Eeuo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x11_session.sh
source "$here/x11_session.sh"
source "$here/test_locale.sh"
test_need Xvfb xvfb
test_locale_require
scratch=$(mktemp -d "${TMPDIR:-/tmp}/on_x11.XXXXXX")
trap 'x11_stop; rm -rf "$scratch"' EXIT
test_scratch_home "$scratch"
x11_start || { echo "FAIL: on_x11.sh: waited for a private X server (Xvfb), it did not start" >&2; exit 1; }
status=0
"$@" || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 77 ] || echo "FAIL: on_x11.sh: \"$*\" exited with $status" >&2
exit "$status"
