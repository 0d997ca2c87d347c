#!/usr/bin/python3
"""Measurements of screenshots of the application, taken at device pixels.

How sharp a picture on screen is against a native render of its size:
sharpness is the variance of the Laplacian of brightness, and a picture
stretched from fewer pixels loses its edges and with them most of that
variance. Also how much text shows through a panel, and whether the About
dialog's logo is the icon's own picture at the screen's scale. Screenshots in
PPM are read directly, other images through ImageMagick; the arithmetic is
numpy's (Debian's python3-numpy, hence /usr/bin/python3). Subcommands, each
printing one line:

  card SHOT SCALE           where the home page's card at the left of the
                            lowest row fully in SHOT is: X Y W H in device
                            pixels (SHOT's left edge near the page's, the page
                            at SCALE device pixels per CSS pixel, its
                            carousels not scrolled); exits 1 when there is none
  card-ratio SHOT SCALE NATIVE
                            that card's sharpness over NATIVE's (a render of
                            the card's size), both inside the rounded corners
  view-ratio SHOT NATIVE X Y
                            the sharpness of SHOT (a part of the viewer's
                            picture, from X,Y of the screen) over that of the
                            same part of NATIVE (a render of the screen's size)
  painted SHOT              exits 1 unless the screen shows a painted page (at
                            least 500 colours; the loading overlay has a few)
  viewer-bar SHOT SCALE     exits 1 unless SHOT (the middle of the screen's
                            bottom) shows the viewer's bar: its white apply
                            pill
  contrast SHOT X Y W H     the largest contrast ratio (as WCAG computes it
                            from relative luminance) between two pixels of
                            SHOT's W x H region at X,Y
  logo SHOT ICON            where the icon's rounded square shows in SHOT and
                            how much of it differs from ICON's own pixels:
                            "SIDE SHARE", the square's side in pixels and the
                            share of its opaque pixels more than 8 levels off
  size IMAGE                width and height
"""
import subprocess
import sys

import numpy

# The home page's layout in CSS pixels (dist/styles.css): the first card of a
# row starts after the section's and the carousel's padding; cards are
# 280 x 175 with rounded corners of 16.
CARD_LEFT = 48
CARD_W = 280
CARD_H = 175
CARD_INSET = 16
# A row belongs to a card where most of the card's width is not the page's
# black (section titles cover a small part of it).
CARD_ROW_SHARE = 0.6
BLACK = 24


def read(path):
    """The image as an array of rows of RGB (uint8)."""
    with open(path, 'rb') as f:
        data = f.read()
    if data.startswith(b'P6'):
        # P6, width, height, maxval (255), each after whitespace, then one
        # whitespace byte and the pixels.
        fields, at = [], 2
        while len(fields) < 3:
            while data[at:at + 1].isspace():
                at += 1
            end = at
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(int(data[at:end]))
            at = end
        width, height, most = fields
        if most > 255:  # two bytes a sample, most significant first
            pixels = numpy.frombuffer(data[at + 1:at + 1 + width * height * 6], dtype='>u2')
            pixels = (pixels.astype(float) * 255 / most + 0.5).astype(numpy.uint8)
        else:
            pixels = numpy.frombuffer(data[at + 1:at + 1 + width * height * 3], dtype=numpy.uint8)
        return pixels.reshape(height, width, 3)
    size = subprocess.run(['identify', '-format', '%w %h', path + '[0]'],
                          check=True, capture_output=True, text=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    raw = subprocess.run(['convert', path + '[0]', '-depth', '8', 'rgb:-'],
                         check=True, capture_output=True).stdout
    return numpy.frombuffer(raw, dtype=numpy.uint8).reshape(height, width, 3)


def sharpness(rgb):
    """The variance of the Laplacian of brightness."""
    grey = rgb[..., 0] * 0.299 + rgb[..., 1] * 0.587 + rgb[..., 2] * 0.114
    laplacian = (4 * grey[1:-1, 1:-1] - grey[:-2, 1:-1] - grey[2:, 1:-1]
                 - grey[1:-1, :-2] - grey[1:-1, 2:])
    return float(laplacian.var())


def crop(image, x, y, w, h):
    if x < 0 or y < 0 or y + h > image.shape[0] or x + w > image.shape[1]:
        sys.exit(f'crop {w}x{h}+{x}+{y} outside {image.shape[1]}x{image.shape[0]}')
    return image[y:y + h, x:x + w].astype(float)


def find_card(shot, scale):
    left = round(CARD_LEFT * scale)
    width = round(CARD_W * scale)
    height = round(CARD_H * scale)
    lit = shot.max(axis=2) > BLACK
    rows = lit[:, left:left + width].mean(axis=1) > CARD_ROW_SHARE
    # The lowest run of card rows about a card's height long.
    y = len(rows) - 1
    while y >= 0:
        if not rows[y]:
            y -= 1
            continue
        bottom = y
        while y >= 0 and rows[y]:
            y -= 1
        top = y + 1
        if abs((bottom + 1 - top) - height) <= max(2, scale * 2):
            break
    else:
        sys.exit(1)
    # Its left edge: on a row below the rounded corner, the first lit pixel
    # after the page's black left of the card.
    row = lit[top + round(CARD_INSET * scale * 1.5)]
    x = left + width // 2
    while x > 0 and row[x - 1]:
        x -= 1
    return x, top, width, bottom + 1 - top


def card_ratio(shot_path, scale, native_path):
    shot = read(shot_path)
    x, y, w, h = find_card(shot, scale)
    inset = round(CARD_INSET * scale)
    native = read(native_path)
    size = (min(w, native.shape[1]) - 2 * inset, min(h, native.shape[0]) - 2 * inset)
    shown = crop(shot, x + inset, y + inset, *size)
    return sharpness(shown) / sharpness(crop(native, inset, inset, *size))


def view_ratio(shot_path, native_path, x, y):
    shot = read(shot_path)
    height, width = shot.shape[:2]
    return sharpness(shot.astype(float)) / sharpness(crop(read(native_path), x, y, width, height))


def viewer_bar(shot, scale):
    # The apply pill is white and wider than 80 CSS pixels.
    white = (shot.min(axis=2) >= 235).astype(int)
    need = round(80 * scale)
    running = numpy.cumsum(white, axis=1)
    windows = running[:, need:] - running[:, :-need]
    return bool((windows == need).any())


def luminance(rgb):
    channel = rgb.astype(float) / 255
    linear = numpy.where(channel <= 0.03928, channel / 12.92, ((channel + 0.055) / 1.055) ** 2.4)
    return linear[..., 0] * 0.2126 + linear[..., 1] * 0.7152 + linear[..., 2] * 0.0722


def contrast(shot, x, y, w, h):
    region = luminance(crop(shot, x, y, w, h))
    return (region.max() + 0.05) / (region.min() + 0.05)


def read_rgba(path):
    size = subprocess.run(['identify', '-format', '%w %h', path],
                          check=True, capture_output=True, text=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    raw = subprocess.run(['convert', path, '-depth', '8', 'rgba:-'], check=True, capture_output=True).stdout
    return numpy.frombuffer(raw, dtype=numpy.uint8).reshape(height, width, 4)


def icon_grey(rgb):
    """The icon's square: greys from (92, 92, 98) at the top to (38, 38, 42)."""
    r, g, b = (rgb[..., i].astype(int) for i in range(3))
    return (abs(r - g) <= 2) & (b - r >= 3) & (b - r <= 7) & (r >= 36) & (r <= 94)


def square_of(mask):
    rows = numpy.flatnonzero(mask.any(axis=1))
    columns = numpy.flatnonzero(mask.any(axis=0))
    if len(rows) == 0:
        sys.exit('no icon')
    return columns[0], rows[0], columns[-1] + 1 - columns[0], rows[-1] + 1 - rows[0]


def logo(shot, icon):
    sx, sy, side, _ = square_of(icon_grey(shot))
    ix, iy, icon_side, _ = square_of(icon_grey(icon[..., :3]) & (icon[..., 3] == 255))
    # The icon's opaque pixels where the screenshot's square puts them.
    x0, y0 = sx - ix, sy - iy
    h, w = icon.shape[:2]
    if side != icon_side or x0 < 0 or y0 < 0 or y0 + h > shot.shape[0] or x0 + w > shot.shape[1]:
        return side, 1.0
    opaque = icon[..., 3] == 255
    shown = shot[y0:y0 + h, x0:x0 + w].astype(int)
    off = (abs(shown - icon[..., :3].astype(int)).max(axis=2) > 8) & opaque
    return side, off.sum() / opaque.sum()


def main(argv):
    command = argv[0]
    if command == 'card':
        print(*find_card(read(argv[1]), float(argv[2])))
    elif command == 'card-ratio':
        print(f'{card_ratio(argv[1], float(argv[2]), argv[3]):.3f}')
    elif command == 'view-ratio':
        print(f'{view_ratio(argv[1], argv[2], int(argv[3]), int(argv[4])):.3f}')
    elif command == 'painted':
        sample = read(argv[1])[::4, ::4, :].astype(numpy.uint32)
        colours = numpy.unique((sample[..., 0] << 16) | (sample[..., 1] << 8) | sample[..., 2])
        sys.exit(0 if len(colours) >= 500 else 1)
    elif command == 'viewer-bar':
        sys.exit(0 if viewer_bar(read(argv[1]), float(argv[2])) else 1)
    elif command == 'contrast':
        print(f'{contrast(read(argv[1]), *map(int, argv[2:6])):.3f}')
    elif command == 'logo':
        side, share = logo(read(argv[1]), read_rgba(argv[2]))
        print(side, f'{share:.4f}')
    elif command == 'size':
        image = read(argv[1])
        print(image.shape[1], image.shape[0])
    else:
        sys.exit(f'unknown command {command}')


if __name__ == '__main__':
    main(sys.argv[1:])
