#!/usr/bin/python3
"""Checks every include of the host's sources against the table of layers.

    check_layers.py [--quiet] SOURCE_FOLDER

SOURCE_FOLDER (host/src) holds the table, layers.txt: one line per folder of
it, "folder: what it may include", in the order of the layers. A folder's
files may include their own folder's headers and those of the folders its
line names, each of which must stand on a line above it, so that includes
only ever run down; "*" names every folder above. A name in angle brackets
("<gtk>") is a library's headers (#include <gtk/...>): once a line names it,
only the folders whose lines name it may include them.

Prints each include the table does not allow as "path:line: ..." and exits 1;
so too for a folder with sources but no line, or a line naming no folder.
Otherwise it says how many includes it read, unless --quiet (the build's).
"""
import os
import re
import sys

TABLE = 'layers.txt'
SOURCES = ('.c', '.cpp', '.h', '.hpp')
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def read_table(path, shown):
    """The folders in order, and for each what it may include (or '*')."""
    order, allowed, problems = [], {}, []
    with open(path, encoding='utf-8') as table:
        for number, line in enumerate(table, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            folder, colon, names = line.partition(':')
            folder = folder.strip().rstrip('/')
            if not colon or not folder:
                problems.append(f'{shown}:{number}: not "folder: what it may include": {line}')
                continue
            if folder in allowed:
                problems.append(f'{shown}:{number}: {folder}/ has a line already')
                continue
            names = [name.rstrip('/') for name in names.split()]
            for name in names:
                if name == '*' or name.startswith('<'):
                    continue
                if name not in allowed:
                    problems.append(f'{shown}:{number}: {folder}/ may include {name}/, which is not '
                                    f'on a line above it: includes would run up')
            order.append(folder)
            allowed[folder] = names
    return order, allowed, problems


def source_folders(root):
    """Every folder under root with source files, as paths relative to it."""
    found = {}
    for directory, _, files in os.walk(root):
        sources = sorted(f for f in files if f.endswith(SOURCES))
        if sources:
            folder = os.path.relpath(directory, root).replace(os.sep, '/')
            found[folder] = [os.path.join(directory, f) for f in sources]
    return found


class Layers:
    """The table, and what it says of one include."""

    def __init__(self, order, allowed, folders):
        self.order, self.allowed, self.folders = order, allowed, folders
        self.guarded = {n for names in allowed.values() for n in names if n.startswith('<')}

    def may_include(self, folder, target):
        names = self.allowed[folder]
        if target == folder or target in names:
            return True
        return '*' in names and target in self.order[:self.order.index(folder)]

    def problem(self, folder, bracket, included, table):
        """What is wrong with `folder` including `included`, or None."""
        head = included.rpartition('/')[0]
        if bracket == '<':
            library = '<' + included.split('/', 1)[0] + '>'
            if '/' in included and library in self.guarded and library not in self.allowed[folder]:
                takers = ', '.join(f + '/' for f in self.order if library in self.allowed[f])
                return f'includes <{included}>, but only {takers} may include {library} ({table})'
            if head not in self.folders:
                return None  # the system's or a library's own header
        elif not head:
            head = folder  # beside the file itself
        if head not in self.allowed:
            return f'includes "{included}", of no folder {table} knows'
        if self.may_include(folder, head):
            return None
        names = [n + '/' for n in self.allowed[folder] if not n.startswith('<')]
        may = f'only {", ".join(names)}' if names else 'nothing'
        return f'includes "{included}", but {folder}/ may include {may} besides itself ({table})'


def main():
    quiet = '--quiet' in sys.argv[1:]
    root = next(argument for argument in sys.argv[1:] if argument != '--quiet')
    # Paths are shown from the project's folder, two above the sources'.
    base = os.path.dirname(os.path.dirname(os.path.abspath(root)))
    table = os.path.relpath(os.path.abspath(os.path.join(root, TABLE)), base)
    order, allowed, problems = read_table(os.path.join(root, TABLE), table)
    folders = source_folders(root)
    layers = Layers(order, allowed, folders)
    for folder in sorted(set(folders) - set(allowed)):
        problems.append(f'{table}: {folder}/ holds sources but has no line (add one below the '
                        f'folders it includes)')
    for folder in sorted(set(allowed) - set(folders)):
        problems.append(f'{table}: {folder}/ has a line but holds no sources')
    checked = 0
    for folder, files in sorted(folders.items()):
        if folder not in allowed:
            continue
        for path in files:
            shown = os.path.relpath(os.path.abspath(path), base)
            with open(path, encoding='utf-8') as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    checked += 1
                    problem = layers.problem(folder, *match.groups(), table)
                    if problem:
                        problems.append(f'{shown}:{number}: {problem}')
    for problem in problems:
        print(problem)
    if problems:
        print(f'{len(problems)} include(s) or line(s) against {table}')
        return 1
    if not quiet:
        print(f'{checked} includes in {sum(len(f) for f in folders.values())} files of '
              f'{len(folders)} folders, as {table} allows')
    return 0


if __name__ == '__main__':
    sys.exit(main())
