# SPDX-License-Identifier: GPL-3.0-or-later
"""Helpers for the desktop tests, on top of the end-to-end helpers
(tests/e2e/tastorun_e2e.py): the accessibility bus that screen readers use,
snapshots of the program's accessible tree, window geometry from the X
server, and screenshots cropped to one window.

The scripts run under with-x-server.sh inside a private D-Bus session
(dbus-run-session). Call start_accessibility_bus() before the first
program starts; the program is then started with its accessibility bridge
switched on (see accessible_environment()).
"""

import atexit
import json
import os
import re
import struct
import subprocess
import sys
import time
from contextlib import contextmanager

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from tastorun_e2e import (DEFAULT_TIMEOUT, POLL_INTERVAL, Failure, check,  # noqa: E402
                          tool, wait_until, window_property)

HERE = os.path.dirname(os.path.abspath(__file__))
SNAPSHOT_SCRIPT = os.path.join(HERE, "atspi_snapshot.py")
# Debian's Python, the one that has pyatspi; CMake passes its path.
ATSPI_PYTHON = os.environ.get("TASTORUN_ATSPI_PYTHON", "/usr/bin/python3")
BUS_LAUNCHER = os.environ.get("TASTORUN_ATSPI_BUS_LAUNCHER", "/usr/libexec/at-spi-bus-launcher")
SNAPSHOT_TIMEOUT = 30  # seconds one look at the tree may take on a loaded machine

# Variables that would change the program's scale behind a test's back.
SCALE_VARIABLES = ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                   "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI", "QT_SCALE_FACTOR_ROUNDING_POLICY",
                   "QT_USE_PHYSICAL_DPI")


# --- The accessibility bus ------------------------------------------------

def _bus_name_owned(name):
    result = tool("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                  "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                  f"string:{name}", check_status=False)
    return result.returncode == 0 and b"boolean true" in result.stdout


def start_accessibility_bus():
    """Starts the AT-SPI bus launcher on this script's private session bus
    and waits until it has taken its name; it is ended when the script
    ends."""
    check("DBUS_SESSION_BUS_ADDRESS" in os.environ,
          "no D-Bus session: run this through dbus-run-session")
    log = open(os.path.join(os.environ.get("XDG_RUNTIME_DIR", "/tmp"), "at-spi-bus.log"), "wb")
    launcher = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"],
                                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)

    def stop():
        if launcher.poll() is None:
            launcher.terminate()
            try:
                launcher.wait(5)
            except subprocess.TimeoutExpired:
                launcher.kill()
                launcher.wait()
        log.close()
    atexit.register(stop)

    def ready():
        check(launcher.poll() is None,
              f"{BUS_LAUNCHER} ended with status {launcher.returncode}")
        return _bus_name_owned("org.a11y.Bus")
    wait_until("the AT-SPI bus launcher", ready, timeout=30)


@contextmanager
def environment(**variables):
    """Sets environment variables (None: removes one) for the programs
    started inside the block; puts everything back afterwards."""
    saved = {name: os.environ.get(name) for name in variables}
    try:
        for name, value in variables.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = str(value)
        yield
    finally:
        for name, value in saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value


def accessible_environment(**variables):
    """The program's accessibility bridge on, whatever the desktop says, and
    no inherited scale settings; plus the given variables."""
    settings = {name: None for name in SCALE_VARIABLES}
    settings["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    settings.update(variables)
    return environment(**settings)


# --- The accessible tree --------------------------------------------------

class Node:
    """One accessible object as a screen reader saw it."""

    def __init__(self, data):
        self.role = data["role"]
        self.name = data["name"]
        self.description = data["description"]
        self.states = set(data["states"])
        self.extents = tuple(data["extents"]) if data["extents"] is not None else None
        self.text = data["text"]
        self.labelled_by = data["labelled_by"]
        self.children = [Node(child) for child in data["children"]]

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def find_all(self, role=None, name=None, showing=None):
        """The objects under this one (itself included) with the given role
        and name; showing True/False filters by the showing state."""
        return [n for n in self.walk()
                if (role is None or n.role == role)
                and (name is None or n.name == name)
                and (showing is None or ("showing" in n.states) == showing)]

    def find(self, role=None, name=None, showing=None):
        """The only object matching, or None when there is none; fails when
        there are several (a screen reader could not tell them apart)."""
        found = self.find_all(role, name, showing)
        check(len(found) <= 1, f"{len(found)} objects with role {role!r} and name {name!r}: "
                               f"{[n.summary() for n in found]}")
        return found[0] if found else None

    def get(self, role, name, showing=True):
        """Like find, but fails when there is no such object."""
        node = self.find(role, name, showing)
        if node is None:
            raise Failure(f"no {'showing ' if showing else ''}{role} named {name!r}; there are:\n"
                          + self.outline())
        return node

    def focused(self):
        return [n for n in self.walk() if "focused" in n.states]

    def summary(self):
        return f"{self.role} {self.name!r} {sorted(self.states)} {self.extents}"

    def outline(self, depth=0):
        lines = ["  " * depth + self.summary()]
        for child in self.children:
            lines.append(child.outline(depth + 1))
        return "\n".join(lines)


class Snapshot:
    """The program's top-level accessible objects (windows, dialogs) at one
    moment."""

    def __init__(self, windows):
        self.windows = windows

    def window(self, role, name):
        found = [w for w in self.windows if w.role == role and w.name == name
                 and "showing" in w.states]
        return found[0] if len(found) == 1 else None

    def get_window(self, role, name):
        window = self.window(role, name)
        if window is None:
            raise Failure(f"no single showing {role} named {name!r}; there are:\n"
                          + self.outline())
        return window

    def outline(self):
        return "\n".join(w.outline(1) for w in self.windows)


def snapshot(program):
    """What a screen reader sees of the program now, or None while the
    program has not registered with the accessibility bus."""
    check(program.running(), f"the program ended (status {program.process.returncode})")
    result = subprocess.run([ATSPI_PYTHON, SNAPSHOT_SCRIPT, str(program.pid)],
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=SNAPSHOT_TIMEOUT)
    if result.returncode != 0:
        # An object that vanished while it was read: the next look will do.
        message = result.stderr.decode(errors="replace").strip().splitlines()
        print(f"(AT-SPI read failed, retrying: {message[-1] if message else result.returncode})")
        return None
    data = json.loads(result.stdout)
    return Snapshot([Node(w) for w in data["windows"]]) if data["found"] else None


def wait_accessible(program, description, probe, timeout=DEFAULT_TIMEOUT):
    """Takes snapshots until probe(snapshot) returns something true, and
    returns that. On a timeout the last snapshot is shown."""
    last = [None]

    def look():
        seen = snapshot(program)
        if seen is None:
            return None
        last[0] = seen
        return probe(seen)
    try:
        return wait_until(description, look, timeout, interval=POLL_INTERVAL)
    except Failure as failure:
        shown = last[0].outline() if last[0] else "(the program never showed up on the bus)"
        raise Failure(f"{failure}; the screen reader saw:\n{shown}") from None


# --- Geometry -------------------------------------------------------------

class Rect:
    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height

    @property
    def right(self):
        return self.x + self.width

    @property
    def bottom(self):
        return self.y + self.height

    def contains(self, other):
        return (other.x >= self.x and other.y >= self.y
                and other.right <= self.right and other.bottom <= self.bottom)

    def overlaps(self, other):
        return (self.x < other.right and other.x < self.right
                and self.y < other.bottom and other.y < self.bottom)

    def __repr__(self):
        return f"{self.width}x{self.height}+{self.x}+{self.y}"


def _info_value(info, label):
    match = re.search(rf"{label}:\s+(-?\d+)", info)
    check(match is not None, f"no {label!r} in xwininfo's output:\n{info}")
    return int(match.group(1))


def client_rect(window):
    """The window's own area (without the frame) on the screen, in the
    screen's pixels."""
    info = tool("xwininfo", "-id", str(window)).stdout.decode()
    return Rect(_info_value(info, "Absolute upper-left X"),
                _info_value(info, "Absolute upper-left Y"),
                _info_value(info, "Width"), _info_value(info, "Height"))


def frame_rect(window):
    """The window with the frame the window manager put around it."""
    client = client_rect(window)
    extents = re.search(r"= (\d+), (\d+), (\d+), (\d+)",
                        window_property(window, "_NET_FRAME_EXTENTS"))
    check(extents is not None, f"window {window} has no frame extents")
    left, right, top, bottom = (int(extents.group(i)) for i in range(1, 5))
    return Rect(client.x - left, client.y - top,
                client.width + left + right, client.height + top + bottom)


def screen_rect():
    """The whole screen, in its pixels."""
    info = tool("xwininfo", "-root").stdout.decode()
    return Rect(0, 0, _info_value(info, "Width"), _info_value(info, "Height"))


def save_window_screenshot(path, rect):
    """Saves the part of the screen inside rect as a PNG and returns its
    size as read back from the file."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tool("import", "-window", "root", "-crop", f"{rect.width}x{rect.height}+{rect.x}+{rect.y}",
         "+repage", path, timeout=60)
    print(f"screenshot: {path}")
    return png_size(path)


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


def png_size(path):
    with open(path, "rb") as file:
        header = file.read(24)
    check(header[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG")
    return struct.unpack(">II", header[16:24])


def wait_steady(description, measure, settle=0.3, timeout=DEFAULT_TIMEOUT):
    """Measures until two measurements settle seconds apart agree (the
    program lays its window out again every 100 ms); returns the last."""
    previous = [None]

    def probe():
        value = measure()
        if value is not None and value == previous[0]:
            return value
        previous[0] = value
        time.sleep(settle)
        return None
    return wait_until(description, probe, timeout)
