#!/usr/bin/python3
"""The monitors korva_list_monitors printed against what the display server
itself reports (test_monitors.sh).

    monitors_check.py sway LISTED OUTPUTS          OUTPUTS: swaymsg -t get_outputs
    monitors_check.py mutter LISTED STATE          STATE: gdbus call ... GetCurrentState
    monitors_check.py randr-monitors LISTED MONITORS QUERY
                                                   xrandr --listmonitors, xrandr --query
    monitors_check.py randr-crtcs LISTED QUERY     xrandr --query

LISTED holds the tool's JSON lines: one per monitor, then {"largest": ...}
unless it listed one source. Each monitor must be the server's, in the
server's order: its name, place and size in the layout, device pixels (the
current mode, turned), scale (within 0.01 of the server's), rotation (in
degrees counter-clockwise, as wl_output's transforms and RandR's rotations
count) and which is primary (where the server names none, the first); the
largest, the device size of the one with the most pixels (the first of
equals). Prints what differs and exits 1, else prints the list.
"""
import json
import re
import sys


def monitor(name, x, y, width, height, device, scale, rotation, primary):
    return {'name': name, 'x': x, 'y': y, 'width': width, 'height': height,
            'device': '%dx%d' % device, 'scale': scale, 'rotation': rotation, 'primary': primary}


def turned(width, height, degrees):
    return (height, width) if degrees in (90, 270) else (width, height)


def first_primary(monitors):
    if monitors and not any(m['primary'] for m in monitors):
        monitors[0]['primary'] = True
    return monitors


# sway 1.7 names its transforms turning clockwise ("transform 90" in its
# configuration is a portrait screen whose top is at the right), wl_output
# counter-clockwise: sway's 90 is the output's WL_OUTPUT_TRANSFORM_270.
SWAY_TURNS = {'normal': 0, '90': 270, '180': 180, '270': 90}


def sway(path):
    monitors = []
    for output in json.load(open(path, encoding='utf-8')):
        if not output.get('active', True):
            continue
        degrees = SWAY_TURNS[output['transform'].replace('flipped-', '').replace('flipped', 'normal')]
        mode = output['current_mode']
        rect = output['rect']
        monitors.append(monitor(output['name'], rect['x'], rect['y'], rect['width'], rect['height'],
                                turned(mode['width'], mode['height'], degrees), output['scale'],
                                degrees, bool(output.get('primary'))))
    return first_primary(monitors)


def mutter(path):
    from gi.repository import GLib  # only here: the other checks run without it
    text = open(path, encoding='utf-8').read().strip()
    _, physical, logical, properties = GLib.Variant.parse(None, text, None, None).unpack()
    modes = {}
    for (connector, *_), mode_list, _ in physical:
        current = [m for m in mode_list if m[6].get('is-current')]
        if current:
            modes[connector] = (current[0][1], current[0][2])
    layout_is_logical = properties.get('layout-mode', 1) == 1
    monitors = []
    for x, y, scale, transform, primary, connectors, _ in logical:
        degrees = (transform % 4) * 90
        for connector, *_ in connectors:
            device = turned(*modes[connector], degrees)
            size = (round(device[0] / scale), round(device[1] / scale)) if layout_is_logical else device
            monitors.append(monitor(connector, x, y, size[0], size[1], device, scale, degrees,
                                    bool(primary)))
    return first_primary(monitors)


XRANDR_TURNS = {'normal': 0, 'left': 90, 'inverted': 180, 'right': 270}
GEOMETRY = re.compile(r'(\d+)x(\d+)\+(-?\d+)\+(-?\d+)')


def xrandr_outputs(path):
    """The outputs that show something: name -> (x, y, width, height, mode, degrees, primary)."""
    outputs, name = {}, None
    for line in open(path, encoding='utf-8'):
        head = re.match(r'^(\S+) connected (primary )?(\d+)x(\d+)\+(-?\d+)\+(-?\d+)'
                        r'(?: (normal|left|inverted|right))?', line)
        if head:
            name = head.group(1)
            width, height, x, y = (int(head.group(i)) for i in range(3, 7))
            degrees = XRANDR_TURNS[head.group(7) or 'normal']
            outputs[name] = [x, y, width, height, None, degrees, bool(head.group(2))]
            continue
        if not line.startswith(' '):
            name = None
            continue
        mode = re.match(r'^\s+(\d+)x(\d+)\S*\s.*\*', line)
        if name and mode:
            outputs[name][4] = (int(mode.group(1)), int(mode.group(2)))
    return outputs


def randr_monitors(monitors_path, query_path):
    outputs = xrandr_outputs(query_path)
    monitors = []
    for line in open(monitors_path, encoding='utf-8'):
        # " 0: +*left 1280/338x800/211+0+0  screen"
        found = re.match(r'^\s*\d+: \+?(\*?)(\S+) (\d+)/\d+x(\d+)/\d+\+(-?\d+)\+(-?\d+)\s*(\S*)', line)
        if not found:
            continue
        star, name, parts, first_output = found.group(1), found.group(2), found.groups()[2:6], found.group(7)
        width, height, x, y = (int(p) for p in parts)
        device, degrees = (width, height), 0
        if first_output in outputs:
            ox, oy, ow, oh, mode, degrees, _ = outputs[first_output]
            if (ox, oy, ow, oh) == (x, y, width, height) and mode:
                device = turned(*mode, degrees)
        monitors.append(monitor(name, x, y, width, height, device, 1, degrees, star == '*'))
    return first_primary(monitors)


def randr_crtcs(query_path):
    monitors = [monitor(name, x, y, width, height, turned(*mode, degrees), 1, degrees, primary)
                for name, (x, y, width, height, mode, degrees, primary) in
                xrandr_outputs(query_path).items()]
    return first_primary(monitors)


def largest(monitors):
    best = None
    for m in monitors:
        width, height = (int(side) for side in m['device'].split('x'))
        if best is None or width * height > best[0]:
            best = (width * height, m['device'])
    return best[1] if best else None


def differences(listed, expected, one_source):
    monitors = [line for line in listed if 'largest' not in line]
    problems = []
    if [m.get('name') for m in monitors] != [m['name'] for m in expected]:
        problems.append('the names: %s, the server\'s: %s'
                        % ([m.get('name') for m in monitors], [m['name'] for m in expected]))
    for got, want in zip(monitors, expected):
        for key, value in want.items():
            same = abs(got.get(key, -1) - value) <= 0.01 if key == 'scale' else got.get(key) == value
            if not same:
                problems.append('%s: %s is %s, the server says %s' % (want['name'], key, got.get(key), value))
    if not one_source:
        said = [line['largest'] for line in listed if 'largest' in line]
        if said != [largest(expected)]:
            problems.append('the largest: %s, expected %s' % (said, largest(expected)))
    return problems


def main():
    kind, listed_path, *reports = sys.argv[1:]
    expected = {'sway': sway, 'mutter': mutter, 'randr-monitors': randr_monitors,
                'randr-crtcs': randr_crtcs}[kind](*reports)
    listed = [json.loads(line) for line in open(listed_path, encoding='utf-8') if line.strip()]
    problems = differences(listed, expected, one_source=kind == 'randr-crtcs')
    for problem in problems:
        print(problem)
    if problems:
        return 1
    for line in listed:
        print(json.dumps(line))
    return 0


if __name__ == '__main__':
    sys.exit(main())
