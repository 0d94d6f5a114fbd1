"""Acts on a running application through the desktop's accessibility bus, as a screen reader
or a switch device does.

Usage: atspi_window.py APPLICATION-NAME press BUTTON-NAME
           presses the push button through its own "Press" action
       atspi_window.py APPLICATION-NAME size
           prints "WIDTH HEIGHT" of the application's window
Exits with 1 when the application, the button or its action is not found.
"""
import sys

import dbus

ACCESSIBLE = 'org.a11y.atspi.Accessible'
ACTION = 'org.a11y.atspi.Action'
COMPONENT = 'org.a11y.atspi.Component'
PROPERTIES = 'org.freedesktop.DBus.Properties'
SCREEN_COORDINATES = dbus.UInt32(0)


def main(application, command, *arguments):
    session = dbus.SessionBus()
    address = session.get_object('org.a11y.Bus', '/org/a11y/bus').GetAddress(dbus_interface='org.a11y.Bus')
    bus = dbus.bus.BusConnection(str(address))

    def node(reference):
        return bus.get_object(*reference)

    def name(reference):
        return str(node(reference).Get(ACCESSIBLE, 'Name', dbus_interface=PROPERTIES))

    def role(reference):
        return str(node(reference).GetRoleName(dbus_interface=ACCESSIBLE))

    def children(reference):
        return [(str(n), str(p)) for n, p in node(reference).GetChildren(dbus_interface=ACCESSIBLE)]

    def find(reference, wanted_role, wanted_name):
        if role(reference) == wanted_role and name(reference) == wanted_name:
            return reference
        for child in children(reference):
            found = find(child, wanted_role, wanted_name)
            if found:
                return found
        return None

    root = ('org.a11y.atspi.Registry', '/org/a11y/atspi/accessible/root')
    apps = [app for app in children(root) if name(app) == application]
    if not apps:
        print(f'no application "{application}" on the bus', file=sys.stderr)
        return 1

    if command == 'size':
        windows = [child for child in children(apps[0]) if role(child) == 'frame']
        if len(windows) != 1:
            print(f'{len(windows)} windows in "{application}"', file=sys.stderr)
            return 1
        _, _, width, height = node(windows[0]).GetExtents(SCREEN_COORDINATES, dbus_interface=COMPONENT)
        print(f'{int(width)} {int(height)}')
        return 0

    button = arguments[0]
    target = find(apps[0], 'push button', button)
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
    sys.exit(main(*sys.argv[1:]))
