# SPDX-License-Identifier: GPL-3.0-or-later
"""The clipboard managers desktops run, each started as a user's session
starts it, on a D-Bus session of its own with a fresh home and its default
settings; and the CPU they, the display server and a program use together.
The clipboard tests and the benchmarks start them alike.
"""

import os
import subprocess
import time

from . import processes
from .checks import Failure
from .processes import CLOCK_TICKS, cpu_seconds
from .session import current

# Each session kind's managers: name, command line, variables. Each runs
# with its default settings.
MANAGERS = {
    "x11": [
        ("diodon", ["diodon"], {}),
        ("GPaste", ["/usr/libexec/gpaste/gpaste-daemon"], {}),
        ("Klipper", ["klipper"], {"QT_QPA_PLATFORM": "xcb"}),
        ("CopyQ", ["copyq"], {"QT_QPA_PLATFORM": "xcb"}),
        ("parcellite", ["parcellite", "-n"], {}),
        ("xfce4-clipman", ["xfce4-clipman"], {}),
    ],
    # clipman keeps its history (its default, persistence on) as sway's
    # documentation has it started.
    "sway": [
        ("clipman", ["wl-paste", "-t", "text", "--watch", "clipman", "store"], {}),
    ],
}
# The display server's process, as the session names it.
SERVERS = {"x11": "xvfb", "sway": "sway"}



# A manager gives no sign that it is ready or has read a copy; these are
# several times what each takes on a loaded machine.
MANAGER_START = 2.0
MANAGER_READS = 1.0


def manager_named(kind, name):
    """(name, argv, variables) of the session kind's manager called name."""
    return next(row for row in MANAGERS[kind] if row[0] == name)


class Manager:
    """A clipboard manager under dbus-run-session, in a process group of its
    own with its bus; its home and settings in folder."""

    def __init__(self, name, argv, variables, folder):
        self.name = name
        home = os.path.join(folder, "manager-home")
        os.makedirs(os.path.join(home, ".local", "share"))
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   XDG_STATE_HOME=os.path.join(home, ".local", "state"), **variables)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.log_path = os.path.join(folder, "manager.log")
        with open(self.log_path, "wb") as log:
            self.process = processes.start(["dbus-run-session", "--", *argv], env=env,
                                           stdout=log, stderr=subprocess.STDOUT)

    def pids(self):
        """Every process of its group: the manager, its helpers, its bus."""
        group = []
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    if os.getpgid(int(entry)) == self.process.pid:
                        group.append(int(entry))
                except ProcessLookupError:
                    pass
        return group

    def check_running(self, when):
        if self.process.poll() is not None:
            with open(self.log_path, "rb") as log:
                tail = log.read().decode(errors="replace")[-2000:]
            raise Failure(f"{self.name} ended {when} (status {self.process.returncode}):\n{tail}")

    def end(self):
        processes.end(self.process)


def server_pid(session=None):
    """The display server's process of the session (the current one)."""
    session = session or current()
    return next(process.pid for name, process, _ in session.processes
                if name == SERVERS[session.kind])


def cpu_of(pid):
    """The run time of the process and of the children it has waited for
    (as a manager that runs a program for each copy does), in seconds; None
    once it has gone."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return cpu_seconds(pid)[1] + (int(fields[13]) + int(fields[14])) / CLOCK_TICKS
    except (FileNotFoundError, ProcessLookupError):
        return None


def cpu_percent(pids, seconds):
    """The CPU the processes use together over seconds, in % of a core
    (exact run times from schedstat, those of waited-for children from
    stat); a process that ends meanwhile counts for nothing."""
    before, started = {pid: cpu_of(pid) for pid in pids}, time.monotonic()
    time.sleep(seconds)
    after, wall = {pid: cpu_of(pid) for pid in pids}, time.monotonic() - started
    used = sum(after[pid] - before[pid] for pid in pids
               if before[pid] is not None and after[pid] is not None)
    return used / wall * 100


