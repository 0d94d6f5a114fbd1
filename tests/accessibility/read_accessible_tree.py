"""Prints what a screen reader finds of one application on the desktop's accessibility bus:
one line per object, "depth|role|name|description", in the tree's order.

Usage: read_accessible_tree.py APPLICATION-NAME
Exits with 1 when no application of that name is on the bus.
"""
import sys

import dbus

ACCESSIBLE = 'org.a11y.atspi.Accessible'
PROPERTIES = 'org.freedesktop.DBus.Properties'


def main(application):
    session = dbus.SessionBus()
    address = session.get_object('org.a11y.Bus', '/org/a11y/bus').GetAddress(dbus_interface='org.a11y.Bus')
    bus = dbus.bus.BusConnection(str(address))

    def node(reference):
        return bus.get_object(*reference)

    def text(reference, name):
        # a line per object: the separators of the format must not occur inside a field
        value = str(node(reference).Get(ACCESSIBLE, name, dbus_interface=PROPERTIES))
        return value.replace('\n', ' ').replace('|', '/')

    def children(reference):
        return [(str(name), str(path)) for name, path in node(reference).GetChildren(dbus_interface=ACCESSIBLE)]

    def walk(reference, depth):
        role = str(node(reference).GetRoleName(dbus_interface=ACCESSIBLE))
        print(f'{depth}|{role}|{text(reference, "Name")}|{text(reference, "Description")}')
        for child in children(reference):
            walk(child, depth + 1)

    root = ('org.a11y.atspi.Registry', '/org/a11y/atspi/accessible/root')
    for app in children(root):
        if text(app, 'Name') == application:
            walk(app, 0)
            return 0
    return 1


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
