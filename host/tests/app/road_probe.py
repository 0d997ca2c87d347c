#!/usr/bin/env python3
"""Finds the controls of the pages in a screenshot of the application window.

The whole-road test clicks where a person would; these probes turn the known
layout (card sizes, the viewer's white apply pill) into window coordinates,
whatever the fonts make of the text widths. Standard library and ImageMagick
only. Each subcommand prints its answer on one line, or exits 1 when the
control is not (yet) on screen.
"""
import subprocess
import sys


class Image:
    def __init__(self, path):
        size = subprocess.run(['identify', '-format', '%w %h', path + '[0]'],
                              check=True, capture_output=True, text=True).stdout.split()
        self.width, self.height = int(size[0]), int(size[1])
        self.rgb = subprocess.run(['convert', path + '[0]', '-depth', '8', 'rgb:-'],
                                  check=True, capture_output=True).stdout

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]


def white(p):
    # The viewer's apply pill is #ffffff, the create page's pills #f0f0f0 in
    # the dark theme; hovered (#e0e0e0) and disabled (60 %) pills are darker.
    return min(p) >= 235


def not_black(p):
    return max(p) > 24


def runs(flags, start):
    """Maximal runs of True in flags as (first, last) positions offset by start."""
    found, begin = [], None
    for i, flag in enumerate(flags + [False]):
        if flag and begin is None:
            begin = i
        elif not flag and begin is not None:
            found.append((start + begin, start + i - 1))
            begin = None
    return found


def column(img, x, y0, y1, test):
    return runs([test(img.pixel(x, y)) for y in range(y0, y1)], y0)


def row(img, y, x0, x1, test):
    return runs([test(img.pixel(x, y)) for x in range(x0, x1)], x0)


def card(img, x, y0, y1):
    """Centre y of the lowest home-page card (175 px tall) crossing column x."""
    cards = [r for r in column(img, x, y0, y1, not_black) if 150 <= r[1] - r[0] + 1 <= 200]
    if not cards:
        sys.exit(1)
    first, last = cards[-1]
    print((first + last) // 2)


def white_h(img, y, x0, x1, min_len, max_len):
    """First horizontal run of white on row y: 'first last'."""
    found = [r for r in row(img, y, x0, x1, white) if min_len <= r[1] - r[0] + 1 <= max_len]
    if not found:
        sys.exit(1)
    print(*found[0])


def white_v(img, x, y0, y1, min_len, max_len):
    """Lowest vertical run of white in column x: 'first last'."""
    found = [r for r in column(img, x, y0, y1, white) if min_len <= r[1] - r[0] + 1 <= max_len]
    if not found:
        sys.exit(1)
    print(*found[-1])


def wide_white(img, x0, x1, y0, y1, min_len):
    """First row from y0 down holding a white run of min_len or more in [x0, x1)."""
    for y in range(y0, y1):
        if any(r[1] - r[0] + 1 >= min_len for r in row(img, y, x0, x1, white)):
            print(y)
            return
    sys.exit(1)


def white_box(img, x0, x1, y0, y1):
    """Centre 'x y' of the white pixels in [x0, x1) x [y0, y1): the home
    page's footer link, in --text (#f0f0f0) beside its muted text."""
    xs, ys = [], []
    for y in range(y0, y1):
        for x in range(x0, x1):
            if white(img.pixel(x, y)):
                xs.append(x)
                ys.append(y)
    if not xs:
        sys.exit(1)
    print((min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2)


def roughness(img, x0, x1, y0, y1):
    """The largest step in brightness (0-255) between vertically adjacent
    pixels in [x0, x1) x [y0, y1): sharp edges give large steps, a blurred
    backdrop small ones."""
    def level(p):
        return (299 * p[0] + 587 * p[1] + 114 * p[2]) // 1000
    print(max(abs(level(img.pixel(x, y + 1)) - level(img.pixel(x, y)))
              for x in range(x0, x1) for y in range(y0, y1 - 1)))


def main(argv):
    command, path, *numbers = argv[1:]
    img = Image(path)
    args = [int(n) for n in numbers]
    {'card': card, 'white-h': white_h, 'white-v': white_v, 'wide-white': wide_white,
     'white-box': white_box, 'roughness': roughness}[command](img, *args)


if __name__ == '__main__':
    main(sys.argv)
