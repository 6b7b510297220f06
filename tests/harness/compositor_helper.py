#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Hands and eyes on a compositor that gives test tools neither (mutter,
KWin): one process for the whole session under Debian's own Python
(python3-gi). Windows are read from the accessibility tree (AT-SPI), since
these compositors list their windows to no client; with --keys, keys go in
through mutter's remote-desktop D-Bus interface.

Reads one JSON request a line on standard input and answers each with one
JSON line:
  {"keysym": N, "down": true}  -> {"ok": true}    a key pressed or released
  {"windows": true}            -> {"windows": [{"id", "name", "pid", "active"}]}
It prints {"ready": true} once it is (with --keys: the remote-desktop
session has started).
"""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

SERVICE = "org.gnome.Mutter.RemoteDesktop"
SESSION_INTERFACE = "org.gnome.Mutter.RemoteDesktop.Session"
WINDOW_ROLES = (Atspi.Role.FRAME, Atspi.Role.DIALOG, Atspi.Role.WINDOW, Atspi.Role.ALERT)


class RemoteDesktop:
    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        reply = self.call("/org/gnome/Mutter/RemoteDesktop", SERVICE, "CreateSession", None, "(o)")
        self.session = reply.unpack()[0]
        self.call(self.session, SESSION_INTERFACE, "Start")

    def call(self, path, interface, method, arguments=None, reply_type=None):
        return self.bus.call_sync(SERVICE, path, interface, method, arguments,
                                  GLib.VariantType(reply_type) if reply_type else None,
                                  Gio.DBusCallFlags.NONE, 10000, None)

    def key(self, keysym, down):
        self.call(self.session, SESSION_INTERFACE, "NotifyKeyboardKeysym",
                  GLib.Variant("(ub)", (keysym, down)))


def windows():
    # What the applications announced since the last look.
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass
    found = []
    desktop = Atspi.get_desktop(0)
    for a in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(a)
        if application is None:
            continue
        try:
            pid = application.get_process_id()
            for w in range(application.get_child_count()):
                window = application.get_child_at_index(w)
                if window is None or window.get_role() not in WINDOW_ROLES:
                    continue
                states = window.get_state_set()
                if not states.contains(Atspi.StateType.SHOWING):
                    continue
                found.append({"id": f"{pid}{window.path}",
                              "name": window.get_name(), "pid": pid,
                              "active": states.contains(Atspi.StateType.ACTIVE)})
        except GLib.Error:
            continue  # an application that went away meanwhile
    return found


def main():
    Atspi.set_timeout(5000, 10000)
    remote = RemoteDesktop() if "--keys" in sys.argv[1:] else None
    print(json.dumps({"ready": True}), flush=True)
    for line in sys.stdin:
        request = json.loads(line)
        if "keysym" in request and remote is not None:
            remote.key(request["keysym"], request["down"])
            answer = {"ok": True}
        elif "windows" in request:
            answer = {"windows": windows()}
        else:
            answer = {"error": f"unknown request {request!r}"}
        print(json.dumps(answer), flush=True)


if __name__ == "__main__":
    main()
