# SPDX-License-Identifier: GPL-3.0-or-later
"""Screenshots read back: their size, the grey values of a part, and how far
two of them look apart (ImageMagick's convert)."""

import struct

from .checks import check
from .processes import tool
from .session import current


def save_window_screenshot(path, rect):
    """Saves the part of the screen inside rect as a PNG and returns its
    size as read back from the file."""
    current().screenshot(path, rect)
    print(f"screenshot: {path}")
    return png_size(path)


def png_size(path):
    with open(path, "rb") as file:
        header = file.read(24)
    check(header[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG")
    return struct.unpack(">II", header[16:24])


def gray_pixels(path, box):
    """The 8-bit grey values of the part (x, y, width, height) of an image,
    row by row."""
    x, y, width, height = box
    data = tool("convert", path, "-crop", f"{width}x{height}+{x}+{y}", "+repage",
                "-colorspace", "Gray", "-depth", "8", "gray:-", timeout=60).stdout
    check(len(data) == width * height,
          f"{path}: {len(data)} grey values for a {width}x{height} part")
    return data


def mean_difference(first, second):
    """How far apart two equally large grey images are: the mean absolute
    difference of their pixels, 0 to 255."""
    check(len(first) == len(second), "images of different sizes compared")
    return sum(abs(a - b) for a, b in zip(first, second)) / max(len(first), 1)


def shrink(path, box, factor, target):
    """Saves the part box of the image at path, made factor times smaller,
    as target."""
    x, y, width, height = box
    tool("convert", path, "-crop", f"{width}x{height}+{x}+{y}", "+repage",
         "-resize", f"{100 / factor:g}%", target, timeout=60)
    return target
