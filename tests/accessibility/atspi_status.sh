# The accessibility bus switched on as a screen reader does it, to be sourced:
#
#   atspi_announce_screen_reader   starts the bus on the session bus (it starts on demand) and
#                                  sets its status on; prints what failed and returns 1 if any
#
# The bus has IsEnabled, which Qt's bridge reads, in every release of at-spi2-core; the older
# ones also have ScreenReaderEnabled, which later ones dropped ("No such property"), so that one
# is set only where the bus has it.

atspi_bus_call() {
    local reply
    if ! reply=$(dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus "$@" 2>&1); then
        echo "FAIL: waited for the accessibility bus ($1 ${3:-}), got: $reply" >&2
        return 1
    fi
}

atspi_announce_screen_reader() {
    atspi_bus_call org.a11y.Bus.GetAddress || return 1
    atspi_bus_call org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true || return 1
    if dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Get \
        string:org.a11y.Status string:ScreenReaderEnabled >/dev/null 2>&1; then
        atspi_bus_call org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true || return 1
    fi
}
