#!/usr/bin/python3
"""Reads the application's windows through the accessibility bus (AT-SPI).

    a11y_probe.py PID dialogs

prints, for every dialog of the process, one line per item, tab-separated:
"dialog<TAB>accessible name", then "text<TAB>..." for each label and "button<TAB>label"
for each push button inside it. Connects to the session bus of PID (read from
its environment), where the toolkit registered the application. Exits 1 when
the application is not (yet) on the bus.
"""
import os
import sys

import gi

gi.require_version('Atspi', '2.0')


def session_bus_of(pid):
    with open(f'/proc/{pid}/environ', 'rb') as f:
        for entry in f.read().split(b'\0'):
            if entry.startswith(b'DBUS_SESSION_BUS_ADDRESS='):
                return entry.split(b'=', 1)[1].decode()
    return None


def walk(node, depth=0):
    yield node
    if depth > 40:
        return
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child, depth + 1)


def main():
    pid, what = int(sys.argv[1]), sys.argv[2]
    address = session_bus_of(pid)
    if address is None:
        return 1
    os.environ['DBUS_SESSION_BUS_ADDRESS'] = address
    from gi.repository import Atspi  # after the bus is chosen
    desktop = Atspi.get_desktop(0)
    apps = [desktop.get_child_at_index(i) for i in range(desktop.get_child_count())]
    apps = [a for a in apps if a is not None and a.get_process_id() == pid]
    if not apps:
        return 1
    if what != 'dialogs':
        return 2
    found = False
    for window in (apps[0].get_child_at_index(i) for i in range(apps[0].get_child_count())):
        if window is None or window.get_role() not in (Atspi.Role.DIALOG, Atspi.Role.ALERT):
            continue
        found = True
        print(f'dialog\t{window.get_name()}')
        for node in walk(window):
            role = node.get_role()
            if role == Atspi.Role.LABEL and node.get_name():
                print(f'text\t{node.get_name()}')
            elif role == Atspi.Role.PUSH_BUTTON:
                print(f'button\t{node.get_name()}')
    return 0 if found else 1


if __name__ == '__main__':
    sys.exit(main())
