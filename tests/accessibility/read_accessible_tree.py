"""Prints what a screen reader finds of one application on the desktop's accessibility bus:
one line per object, "depth|role|name|description|text", in the tree's order; text is the
content of an object that has one to read (a field), else empty.

Usage: read_accessible_tree.py [--focused] APPLICATION-NAME
  --focused   only the lines of the objects that have the keyboard focus
Exits with 1 when no application of that name is on the bus.
"""
import sys

import dbus

ACCESSIBLE = 'org.a11y.atspi.Accessible'
TEXT = 'org.a11y.atspi.Text'
PROPERTIES = 'org.freedesktop.DBus.Properties'
# AT-SPI's state "focused": a bit of the first of the two words of a state set
STATE_FOCUSED = 12


def main(application, focused_only=False):
    session = dbus.SessionBus()
    address = session.get_object('org.a11y.Bus', '/org/a11y/bus').GetAddress(dbus_interface='org.a11y.Bus')
    bus = dbus.bus.BusConnection(str(address))

    def node(reference):
        return bus.get_object(*reference)

    def flat(value):
        # a line per object: the separators of the format must not occur inside a field
        return str(value).replace('\n', ' ').replace('|', '/')

    def text(reference, name):
        return flat(node(reference).Get(ACCESSIBLE, name, dbus_interface=PROPERTIES))

    def content(reference):
        if TEXT not in node(reference).GetInterfaces(dbus_interface=ACCESSIBLE):
            return ''
        count = node(reference).Get(TEXT, 'CharacterCount', dbus_interface=PROPERTIES)
        return flat(node(reference).GetText(0, count, dbus_interface=TEXT))

    def children(reference):
        return [(str(name), str(path)) for name, path in node(reference).GetChildren(dbus_interface=ACCESSIBLE)]

    def focused(reference):
        states = node(reference).GetState(dbus_interface=ACCESSIBLE)
        return bool(int(states[0]) & (1 << STATE_FOCUSED))

    def walk(reference, depth):
        role = str(node(reference).GetRoleName(dbus_interface=ACCESSIBLE))
        if not focused_only or focused(reference):
            print(f'{depth}|{role}|{text(reference, "Name")}|{text(reference, "Description")}|{content(reference)}')
        for child in children(reference):
            walk(child, depth + 1)

    root = ('org.a11y.atspi.Registry', '/org/a11y/atspi/accessible/root')
    for app in children(root):
        if text(app, 'Name') == application:
            walk(app, 0)
            return 0
    return 1


if __name__ == '__main__':
    if sys.argv[1:2] == ['--focused']:
        sys.exit(main(sys.argv[2], focused_only=True))
    sys.exit(main(sys.argv[1]))
