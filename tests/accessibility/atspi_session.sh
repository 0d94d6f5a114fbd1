#!/usr/bin/env bash
# Runs a command in the setting a screen reader works in: a private X server, a session bus of
# its own, and the desktop's accessibility bus started with the screen reader switched on.
# Usage: atspi_session.sh COMMAND [ARG...]
set -euo pipefail
export LC_ALL=C.UTF-8
source "$(dirname "$0")/../e2e/x11_session.sh"

for tool in Xvfb dbus-run-session dbus-send; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"
        exit 77
    fi
done
if [ ! -x /usr/libexec/at-spi-bus-launcher ]; then
    echo "SKIP: the accessibility bus is not installed (package at-spi2-core; scripts/setup.sh installs it)"
    exit 77
fi

scratch=$(mktemp -d)
trap 'x11_stop; rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime"
export XDG_RUNTIME_DIR=$scratch/runtime
x11_start

# The bus is started on demand; a desktop starts it at login, and a screen reader announces
# itself through its status, which is what makes Qt's bridge start sending.
dbus-run-session -- bash -c '
    set -e
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
        string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true >/dev/null
    exec "$@"' atspi_session "$@"
