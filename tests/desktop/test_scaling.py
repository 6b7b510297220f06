#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The main window on screens of different density: at scale 1, and at
scale 2 reached either through QT_SCALE_FACTOR or through 192 dpi in the X
resources (Xft.dpi, as desktops set it for a high-density screen).

At every scale the row of figures and buttons under the editor must lie
wholly inside the window and on the screen, its parts must not overlap each
other or the editor, and, measured in logical pixels, the layout must be
the one of scale 1, so that at scale 2 everything is twice as large in the
screen's pixels. The rectangles come from the accessibility interface (what
a screen reader or a magnifier is told), the window's own area from the X
server. A screenshot of the window at each scale goes to the screenshots
folder.

Usage: test_scaling.py [--session KIND] TASTORUN_BINARY SCREENSHOT_FOLDER, with
tests/ on PYTHONPATH (see tests/harness).
"""

import atexit
import os
import shutil
import tempfile

from harness import (MAIN_TITLE, Failure, Rect, check, check_equal, client_rect, current,
                     frame_rect, main, screen_rect, wait_steady)
from harness.atspi import accessible_environment, wait_accessible
from harness.images import gray_pixels, mean_difference, save_window_screenshot, shrink

CAPTIONS = ["Количество знаков", "Время (сек)", "Результат (зн/мин)"]
BUTTONS = ["Старт", "Финиш"]
# Rounding of a logical coordinate that the scale does not divide exactly.
LOGICAL_TOLERANCE = 1
# How far (mean grey difference, of 255) a part of the window at scale 2,
# shrunk to half its size, may look from the same part at scale 1. Smoothed
# edges of text drawn at twice the size come to about 10; a caption missing
# or drawn at another size, about 40.
LOOK_TOLERANCE = 20
# The window's parts whose looks are compared.
LOOKED_AT = ["menu bar"]

# The window's own area at scale 1, kept for the cases at other scales.
KEPT = tempfile.mkdtemp(prefix="tastorun-desktop-scaling-")
atexit.register(shutil.rmtree, KEPT, True)


class Scale:
    def __init__(self, factor, shot, qt_scale_factor=None, xft_dpi=None):
        self.factor = factor
        self.shot = shot
        self.qt_scale_factor = qt_scale_factor
        self.xft_dpi = xft_dpi


def row_parts(frame):
    """The row's parts under the main window's accessible frame, each as
    (what, node): the three captions, the three figures (named by their
    captions) and the two buttons."""
    parts = []
    for caption in CAPTIONS:
        parts.append((f"caption {caption!r}", frame.get("label", caption)))
        figures = [n for n in frame.find_all("label", showing=True)
                   if n.name.startswith(caption + ": ")]
        check(len(figures) == 1, f"{len(figures)} figures named after {caption!r}")
        parts.append((f"figure {caption!r}", figures[0]))
    for caption in BUTTONS:
        parts.append((f"button {caption!r}", frame.get("push button", caption)))
    return parts


def measure(program):
    """The frame's, the editor's and the row's rectangles in the units the
    accessibility interface uses, once the layout has settled."""
    def probe(seen):
        frame = seen.window("frame", MAIN_TITLE)
        if frame is None or "Количество знаков" not in {n.name for n in frame.walk()}:
            return None
        rects = {"frame": Rect(*frame.extents),
                 "editor": Rect(*frame.get("text", "Текст для набора").extents),
                 "menu bar": Rect(*frame.get("menu bar", "").extents)}
        for what, node in row_parts(frame):
            check(node.extents is not None, f"{what} has no extents")
            rects[what] = Rect(*node.extents)
        return rects

    def once():
        rects = wait_accessible(program, "the main window's row in the accessible tree", probe)
        return tuple(sorted((k, (r.x, r.y, r.width, r.height)) for k, r in rects.items()))
    steady = wait_steady("the layout to settle", once)
    return {what: Rect(*box) for what, box in steady}


def logical(rect, origin, per_unit):
    """rect relative to origin, converted to logical pixels."""
    return (round((rect.x - origin.x) * per_unit), round((rect.y - origin.y) * per_unit),
            round(rect.width * per_unit), round(rect.height * per_unit))


# At scale 1, once measured: the layout in logical pixels and the look.
REFERENCE = {}


def run_at(context, scale):
    """Runs the program at scale and checks its row; returns the layout in
    logical pixels, the window's own area included."""
    # The server's resource database holds Xft.dpi only when asked for.
    current().set_xft_dpi(scale.xft_dpi)
    program = context.start(accessible_environment(QT_SCALE_FACTOR=scale.qt_scale_factor))
    try:
        window = program.answer_name()
        rects = measure(program)
        client = client_rect(window)
    finally:
        current().set_xft_dpi(None)

    frame = rects["frame"]
    # Screen pixels per unit of the accessible extents: 1 when they are the
    # screen's pixels, the scale when they are logical pixels.
    pixels_per_unit = client.width / frame.width
    units = min((1, scale.factor), key=lambda u: abs(pixels_per_unit - u))
    check(abs(pixels_per_unit - units) <= 0.02 * units,
          f"the accessible frame is {frame.width} wide, the window {client.width} screen "
          f"pixels: neither screen pixels nor logical pixels at scale {scale.factor}")
    check(abs(frame.height * units - client.height) <= units,
          f"the accessible frame ({frame}) and the window ({client}) differ in height")
    check(abs(frame.x * units - client.x) <= units and abs(frame.y * units - client.y) <= units,
          f"the accessible frame ({frame}) is not where the window is ({client})")
    print(f"scale {scale.factor}: accessible extents are in "
          f"{'screen' if units == 1 else 'logical'} pixels; window {client} on the screen")

    # On the screen: the whole window, frame included, for the screenshot.
    outer = frame_rect(window)
    check(screen_rect().contains(outer), f"the window {outer} does not fit on the screen "
                                         f"{screen_rect()}: a larger virtual screen is needed")
    parts = {what: r for what, r in rects.items()
             if what not in ("frame", "editor", "menu bar")}
    for what, r in parts.items():
        check(r.width > 0 and r.height > 0, f"{what} is empty: {r}")
        check(frame.contains(r), f"{what} ({r}) is not wholly inside the window ({frame})")
        check(not r.overlaps(rects["editor"]),
              f"{what} ({r}) overlaps the editor ({rects['editor']})")
    names = sorted(parts)
    for i, a in enumerate(names):
        for b in names[i + 1:]:
            check(not parts[a].overlaps(parts[b]),
                  f"{a} ({parts[a]}) overlaps {b} ({parts[b]})")

    per_unit = units / scale.factor
    layout = {what: logical(r, frame, per_unit) for what, r in rects.items() if what != "frame"}
    layout["window"] = (0, 0, round(client.width / scale.factor),
                        round(client.height / scale.factor))
    for what in sorted(layout):
        x, y, w, h = layout[what]
        print(f"  {what}: logical {w}x{h}+{x}+{y}, on the screen "
              f"{w * scale.factor:g}x{h * scale.factor:g}")

    shot = os.path.join(context.screenshots, scale.shot)
    size = save_window_screenshot(shot, outer)
    check_equal(size, (outer.width, outer.height), "screenshot size")
    # The window's own area, in logical pixels, for comparing looks.
    look = shrink(shot, (client.x - outer.x, client.y - outer.y, client.width, client.height),
                  scale.factor, os.path.join(KEPT, f"logical-{scale.shot}"))
    return layout, look


def compare_looks(layout, look, wanted_look, factor):
    """Each part of the row, and the menu bar, must look at this scale,
    shrunk to logical pixels, as it does at scale 1."""
    different = []
    for what in sorted(layout):
        if what not in LOOKED_AT and not what.startswith(("caption", "figure", "button")):
            continue
        difference = mean_difference(gray_pixels(look, layout[what]),
                                     gray_pixels(wanted_look, layout[what]))
        print(f"  {what}: mean difference {difference:.1f} from scale 1")
        if difference > LOOK_TOLERANCE:
            different.append(f"{what}: {difference:.1f}")
    if different:
        raise Failure(f"at scale {factor}, shrunk to logical pixels, parts of the window look "
                      f"different from scale 1 (mean grey difference of 255, at most "
                      f"{LOOK_TOLERANCE} allowed): " + ", ".join(different)
                      + "; text drawn at another size, clipped or missing?")


def reference(context):
    if not REFERENCE:
        layout, look = run_at(context, SCALES[0][1])
        REFERENCE.update(layout=layout, look=look)
    return REFERENCE


def scale_case(scale):
    def case(context):
        layout, look = run_at(context, scale)
        if scale.factor == 1:
            REFERENCE.update(layout=layout, look=look)
            return
        wanted = reference(context)["layout"]
        differences = []
        for what in sorted(wanted):
            if any(abs(a - b) > LOGICAL_TOLERANCE for a, b in zip(layout[what], wanted[what])):
                differences.append(f"{what}: {layout[what]} instead of {wanted[what]}")
        if differences:
            raise Failure(f"in logical pixels the layout at scale {scale.factor} differs from "
                          "scale 1 (x, y, width, height):\n  " + "\n  ".join(differences))
        compare_looks(layout, look, reference(context)["look"], scale.factor)
    return case


SCALES = [
    ("scale 1", Scale(1, "scale1.png")),
    ("scale 2 through QT_SCALE_FACTOR=2", Scale(2, "scale2.png", qt_scale_factor=2)),
    ("scale 2 through Xft.dpi 192", Scale(2, "scale2-xft-dpi.png", xft_dpi=192)),
]
CASES = [(name, scale_case(scale)) for name, scale in SCALES]

if __name__ == "__main__":
    # At scale 2 the main window is about 1250x930 screen pixels at 460,310:
    # a larger screen than the usual one.
    main(CASES, accessibility=True, screen=(2048, 1536))
