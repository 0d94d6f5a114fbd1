"""Presses a push button of a running application through the desktop's accessibility bus, as
a screen reader or a switch device does: the button's own "Press" action.

Usage: atspi_press.py APPLICATION-NAME BUTTON-NAME
Exits with 1 when the application, the button or its action is not found.
"""
import sys

import dbus

ACCESSIBLE = 'org.a11y.atspi.Accessible'
ACTION = 'org.a11y.atspi.Action'
PROPERTIES = 'org.freedesktop.DBus.Properties'


def main(application, button):
    session = dbus.SessionBus()
    address = session.get_object('org.a11y.Bus', '/org/a11y/bus').GetAddress(dbus_interface='org.a11y.Bus')
    bus = dbus.bus.BusConnection(str(address))

    def node(reference):
        return bus.get_object(*reference)

    def name(reference):
        return str(node(reference).Get(ACCESSIBLE, 'Name', dbus_interface=PROPERTIES))

    def children(reference):
        return [(str(n), str(p)) for n, p in node(reference).GetChildren(dbus_interface=ACCESSIBLE)]

    def find(reference):
        role = str(node(reference).GetRoleName(dbus_interface=ACCESSIBLE))
        if role == 'push button' and name(reference) == button:
            return reference
        for child in children(reference):
            found = find(child)
            if found:
                return found
        return None

    root = ('org.a11y.atspi.Registry', '/org/a11y/atspi/accessible/root')
    apps = [app for app in children(root) if name(app) == application]
    if not apps:
        print(f'no application "{application}" on the bus', file=sys.stderr)
        return 1
    target = find(apps[0])
    if not target:
        print(f'no push button "{button}" in "{application}"', file=sys.stderr)
        return 1
    actions = node(target)
    count = int(actions.Get(ACTION, 'NActions', dbus_interface=PROPERTIES))
    names = [str(actions.GetName(i, dbus_interface=ACTION)) for i in range(count)]
    if 'Press' not in names:
        print(f'"{button}" has no Press action, only {names}', file=sys.stderr)
        return 1
    return 0 if actions.DoAction(names.index('Press'), dbus_interface=ACTION) else 1


if __name__ == '__main__':
    sys.exit(main(sys.argv[1], sys.argv[2]))
