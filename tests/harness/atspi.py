# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader sees of the program: the accessibility (AT-SPI) bus
on a private D-Bus session, and snapshots of the program's accessible tree.

A script asks for it with main(cases, accessibility=True); the session then
starts the AT-SPI bus launcher on its D-Bus session before the first case, and a
case starts the program with context.start(accessible_environment()), which
switches its accessibility bridge on whatever the desktop says.

Each snapshot is read by atspi_snapshot.py, run by Debian's own Python
(where python3-pyatspi is installed; TASTORUN_ATSPI_PYTHON names it), in a
fresh process so that no cache shows an earlier state.
"""

import json
import os
import subprocess

from .checks import POLL_INTERVAL, WINDOW_TIMEOUT, Failure, check, wait_until
from .processes import tool
from .session_bus import start_session_bus
from .program import MAIN_TITLE

SNAPSHOT_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_snapshot.py")
ATSPI_PYTHON = os.environ.get("TASTORUN_ATSPI_PYTHON", "/usr/bin/python3")
BUS_LAUNCHER = os.environ.get("TASTORUN_ATSPI_BUS_LAUNCHER", "/usr/libexec/at-spi-bus-launcher")
SNAPSHOT_TIMEOUT = 30  # seconds one look at the tree may take on a loaded machine

# Variables that would change the program's scale behind a test's back.
SCALE_VARIABLES = ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                   "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI", "QT_SCALE_FACTOR_ROUNDING_POLICY",
                   "QT_USE_PHYSICAL_DPI")


# --- The accessibility bus ------------------------------------------------

def bus_name_owned(name):
    """Whether a client on the session bus holds the well-known name."""
    result = tool("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                  "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                  f"string:{name}", check_status=False)
    return result.returncode == 0 and b"boolean true" in result.stdout


def start_accessibility_bus(session):
    """Starts the AT-SPI bus launcher on the session's D-Bus session (which
    it starts first, where the kind has not yet), and waits until the
    launcher has taken its name. Both run until the session stops."""
    start_session_bus(session)
    launcher = session.start_helper("at-spi-bus", [BUS_LAUNCHER, "--launch-immediately"])
    session.wait_ready("the AT-SPI bus launcher", launcher,
                       lambda: bus_name_owned("org.a11y.Bus"))


def accessible_environment(**variables):
    """Variables for context.start(): the program's accessibility bridge on,
    whatever the desktop says, and no inherited scale settings; plus the
    given variables (None: removed)."""
    settings = {name: None for name in SCALE_VARIABLES}
    settings["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    settings.update(variables)
    return settings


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


def main_frame(seen):
    """The main window's frame in a snapshot, once its contents are on the
    bus; None before."""
    frame = seen.window("frame", MAIN_TITLE)
    return frame if frame is not None and frame.find_all("push button") else None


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


def wait_accessible(program, description, probe, timeout=WINDOW_TIMEOUT):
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
