# SPDX-License-Identifier: GPL-3.0-or-later
"""The D-Bus session every session kind has, as a desktop session has one.

Without a session bus in the environment libdbus starts one for the program
by itself where it can (dbus-launch's autolaunch, which dbus-x11 brings):
it writes under the user's home, and the daemon outlives the test. So each
session starts a dbus-daemon of its own once its display server is up (the
services the bus starts on demand find the display and the session's
runtime folder, and a home in the session's folder), and ends it with the
session; the services the bus started run in the daemon's process group
and end with it.
"""

import os

BUS_SOCKET = "bus"


def start_session_bus(session, folder=None, as_user=None, variables=None):
    """Starts the session's bus, its socket in folder (the session's folder
    unless given), and puts its address into os.environ; returns the
    address. as_user(argv, variables) -> (argv, env) runs it as another
    user; variables replace the daemon's environment (else os.environ with
    a home in the session's folder). Once started, later calls return the
    same bus."""
    if session.bus_address is not None:
        return session.bus_address
    folder = folder or session.folder
    if variables is None:
        home = os.path.join(session.folder, "bus-home")
        os.makedirs(home, exist_ok=True)
        variables = dict(os.environ, HOME=home)
    read_end, write_end = os.pipe()
    try:
        argv = ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                f"--address=unix:path={os.path.join(folder, BUS_SOCKET)}",
                f"--print-address={write_end}"]
        env = variables
        if as_user is not None:
            argv, env = as_user(argv, variables)
        daemon = session.start_helper("dbus-daemon", argv, env=env, pass_fds=(write_end,))
        os.close(write_end)
        write_end = None
        session.bus_address = session.read_announcement(read_end, daemon, "dbus-daemon")
    finally:
        os.close(read_end)
        if write_end is not None:
            os.close(write_end)
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = session.bus_address
    return session.bus_address
