#!/usr/bin/python3
"""Reads the application's windows through the accessibility bus (AT-SPI).

    a11y_probe.py PID dialogs
    a11y_probe.py PID page
    a11y_probe.py PID menu
    a11y_probe.py PID notice

dialogs: prints, for every dialog of the process, one line per item,
tab-separated: "dialog<TAB>accessible name", then "text<TAB>..." for each label
and "button<TAB>label" for each push button inside it.

page: prints what the web view's page exposes, one line per item in document
order, tab-separated: "link<TAB>name<TAB>address", "button<TAB>name<TAB>pressed"
(pressed: "pressed" or "-"), "menubutton<TAB>name" (a button that opens a
menu), "menuitem<TAB>name", "heading<TAB>level<TAB>name",
"image<TAB>name", "landmark<TAB>role", and "focused<TAB>role<TAB>name" for
each object in the focused state (the document, then what has the keyboard
focus). Exits 1 while the page has no document.

menu: prints the window menu's items, one line each in the order they stand,
"menuitem<TAB>label", with "<TAB>checked" after a check item that is on, a
submenu's items after its own line (the page's menus are the page's, not
these).

notice: prints the window's notice bar (the one above the page) while it is
shown: "text<TAB>..." for each of its labels and "button<TAB>name<TAB>X Y"
for each shown push button, X Y its middle on the screen. Exits 1 while no
notice is shown.

Connects to the session bus of PID (read from its environment), where the
toolkit registered the application. Exits 1 when the application is not (yet)
on the bus.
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


def walk(node, depth=0, max_depth=40):
    yield node
    if depth > max_depth:
        return
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child, depth + 1, max_depth)


def page_lines(document, Atspi):
    landmarks = {'landmark', 'form'}
    for node in walk(document, max_depth=200):
        role = node.get_role()
        name = node.get_name() or ''
        states = node.get_state_set()
        if states.contains(Atspi.StateType.FOCUSED):
            yield f'focused\t{node.get_role_name()}\t{name}'
        if role == Atspi.Role.LINK:
            link = node.get_hyperlink()
            address = link.get_uri(0) if link is not None else ''
            yield f'link\t{name}\t{address}'
        elif role in (Atspi.Role.PUSH_BUTTON, Atspi.Role.TOGGLE_BUTTON):
            pressed = role == Atspi.Role.TOGGLE_BUTTON and (
                states.contains(Atspi.StateType.PRESSED) or states.contains(Atspi.StateType.CHECKED))
            yield f'button\t{name}\t{"pressed" if pressed else "-"}'
        elif role in (Atspi.Role.PUSH_BUTTON_MENU, Atspi.Role.COMBO_BOX):
            # WebKit gives a button that opens a menu the role of a combo box.
            yield f'menubutton\t{name}'
        elif role == Atspi.Role.MENU_ITEM:
            yield f'menuitem\t{name}'
        elif role == Atspi.Role.HEADING:
            level = (node.get_attributes() or {}).get('level', '')
            yield f'heading\t{level}\t{name}'
        elif role == Atspi.Role.IMAGE and name:
            yield f'image\t{name}'
        elif role == Atspi.Role.LANDMARK or node.get_role_name() in landmarks:
            xml_roles = (node.get_attributes() or {}).get('xml-roles', node.get_role_name())
            yield f'landmark\t{xml_roles}'


def menu_lines(app, Atspi):
    roles = (Atspi.Role.MENU_ITEM, Atspi.Role.CHECK_MENU_ITEM, Atspi.Role.RADIO_MENU_ITEM, Atspi.Role.MENU)

    def items(node, depth=0):
        if depth > 40 or node.get_role() == Atspi.Role.DOCUMENT_WEB:
            return
        if node.get_role() in roles and node.get_name():
            checked = node.get_role() == Atspi.Role.CHECK_MENU_ITEM and node.get_state_set().contains(
                Atspi.StateType.CHECKED)
            yield f'menuitem\t{node.get_name()}' + ('\tchecked' if checked else '')
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None:
                yield from items(child, depth + 1)

    yield from items(app)


def notice_lines(app, Atspi):
    from gi.repository import GLib

    def bars(node, depth=0):
        try:
            role = node.get_role()
        except GLib.Error:
            return  # the page's part of the tree, whose web process has ended
        if depth > 40 or role == Atspi.Role.DOCUMENT_WEB:
            return
        if role == Atspi.Role.INFO_BAR:
            yield node
            return
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None:
                yield from bars(child, depth + 1)

    for bar in bars(app):
        if not bar.get_state_set().contains(Atspi.StateType.SHOWING):
            continue
        for node in walk(bar):
            role = node.get_role()
            showing = node.get_state_set().contains(Atspi.StateType.SHOWING)
            if role == Atspi.Role.LABEL and node.get_name() and showing:
                yield f'text\t{node.get_name()}'
            elif role == Atspi.Role.PUSH_BUTTON and showing:
                box = node.get_extents(Atspi.CoordType.SCREEN)
                yield f'button\t{node.get_name()}\t{box.x + box.width // 2} {box.y + box.height // 2}'


def print_page(app, Atspi):
    document = next((node for node in walk(app, max_depth=60) if node.get_role() == Atspi.Role.DOCUMENT_WEB), None)
    if document is None:
        return 1
    for line in page_lines(document, Atspi):
        print(line)
    return 0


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
    if what == 'page':
        return print_page(apps[0], Atspi)
    if what == 'menu':
        lines = list(menu_lines(apps[0], Atspi))
        print('\n'.join(lines))
        return 0 if lines else 1
    if what == 'notice':
        lines = list(notice_lines(apps[0], Atspi))
        print('\n'.join(lines))
        return 0 if lines else 1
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
