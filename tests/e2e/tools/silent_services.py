# SPDX-License-Identifier: GPL-3.0-or-later
"""A D-Bus service that owns the well-known names it is given and never
answers a call to them, as a desktop service that hangs does. Each call it
leaves unanswered is written to standard error, one line each:
"DESTINATION INTERFACE.MEMBER". It prints "ready" once it owns every name,
and runs until it is ended. Runs under Debian's Python (python3-gi).

Usage: silent_services.py NAME...
"""

import sys

from gi.repository import Gio, GLib

DO_NOT_QUEUE = 4  # RequestName's flag: fail rather than wait for the name


def main(names):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def swallow(connection, message, incoming):
        # A filter that drops a call keeps GDBus from answering it either
        # (no "unknown method" error): the caller waits for its timeout.
        if incoming and message.get_message_type() == Gio.DBusMessageType.METHOD_CALL:
            print(f"{message.get_destination()} {message.get_interface()}.{message.get_member()}",
                  file=sys.stderr, flush=True)
            return None
        return message

    bus.add_filter(swallow)
    for name in names:
        reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus", "RequestName",
                              GLib.Variant("(su)", (name, DO_NOT_QUEUE)), None,
                              Gio.DBusCallFlags.NONE, -1, None)
        if reply.unpack()[0] != 1:  # not the primary owner
            sys.exit(f"could not own {name}")
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main(sys.argv[1:])
