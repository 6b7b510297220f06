#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The window and the name prompt come up at once whatever the session's
D-Bus services do. Each case gives the program a session bus of its own
where the services its start-up asks for (the accessibility bus launcher,
the global menu registrar, the desktop portal) are broken in one of two
ways: their names are owned by a service of the test's own that never
answers, or they are started on demand and their programs hang. Each runs
with XDG_CURRENT_DESKTOP unset, KDE (Qt's own theme), GNOME (Qt's GTK
theme, GTK's accessibility bridge) and none. Qt and GTK would wait the
bus's 25 s for an answer; the prompt must be up and answerable within the
time every other test gives a window.

Usage: test_session_services.py [--session KIND] TASTORUN_BINARY
SCREENSHOT_FOLDER, with tests/ on PYTHONPATH (see tests/harness).
"""

import os
import subprocess
import time

from harness import Context, check, key, main, wait_until
from harness import processes
from harness.atspi import ATSPI_PYTHON

SILENT_SERVICES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tools",
                               "silent_services.py")
# The names a start-up asks for on these desktops.
NAMES = ("org.a11y.Bus", "com.canonical.AppMenu.Registrar", "org.freedesktop.portal.Desktop")
# Qt asks for the accessibility bus launcher's status wherever its name is
# owned, and GTK (on GNOME) has the bus start it: there the case shows that
# the broken service was in the way.
ACCESSIBILITY = "org.a11y.Bus"
# GTK (Qt's GTK theme on GNOME) on X11, its settings in memory.
GTK_ENVIRONMENT = {"GDK_BACKEND": "x11", "GSETTINGS_BACKEND": "memory"}
DESKTOPS = ((None, "unset"), ("KDE", "KDE"), ("GNOME", "GNOME"), ("none", "none"))

# A session bus of the case's own, with no services but the case's.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <servicedir>{services}</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
  <limit name="service_start_timeout">120000</limit>
</busconfig>
"""
# The program a name is started with: it says it was started, then hangs.
HANGING_PROGRAM = """#!/bin/sh
echo "$1" >> "{log}"
exec sleep 3600
"""


class BrokenServicesContext(Context):
    """A case with a session bus of its own whose services are broken; the
    bus, and whatever it started, end with the case."""

    def __init__(self, *args):
        super().__init__(*args)
        self.helpers = []
        self.asked_log = os.path.join(self.folder, "asked.log")

    def start_bus(self):
        services = os.path.join(self.folder, "services")
        os.makedirs(services)
        socket = os.path.join(self.folder, "bus")
        config = os.path.join(self.folder, "bus.conf")
        with open(config, "w", encoding="utf-8") as out:
            out.write(BUS_CONFIG.format(socket=socket, services=services))
        with open(os.path.join(self.folder, "bus.log"), "wb") as log:
            bus = processes.start(["dbus-daemon", f"--config-file={config}", "--nofork",
                                   "--nopidfile"], stdout=log, stderr=subprocess.STDOUT)
        self.helpers.append(bus)
        wait_until("the case's D-Bus session", lambda: os.path.exists(socket))
        return services, f"unix:path={socket}"

    def owned_by_a_silent_service(self):
        """The names owned by a service that never answers; returns the
        bus's address."""
        _, address = self.start_bus()
        with open(self.asked_log, "wb") as log:
            service = processes.start([ATSPI_PYTHON, SILENT_SERVICES, *NAMES],
                                      stdout=subprocess.PIPE, stderr=log,
                                      env={**os.environ, "DBUS_SESSION_BUS_ADDRESS": address})
        self.helpers.append(service)
        line = service.stdout.readline()
        check(line == b"ready\n", f"the silent service did not come up: {line!r}")
        return address

    def started_by_the_bus_and_hanging(self):
        """The names started on demand by a program that hangs; returns the
        bus's address."""
        services, address = self.start_bus()
        program = os.path.join(self.folder, "hang.sh")
        with open(program, "w", encoding="utf-8") as out:
            out.write(HANGING_PROGRAM.format(log=self.asked_log))
        os.chmod(program, 0o755)
        for name in NAMES:
            with open(os.path.join(services, f"{name}.service"), "w", encoding="utf-8") as out:
                out.write(f"[D-BUS Service]\nName={name}\nExec={program} {name}\n")
        return address

    def asked(self):
        """The names the program asked for that nobody answered."""
        try:
            with open(self.asked_log, encoding="utf-8") as log:
                return {line.split()[0] for line in log if line.strip()}
        except FileNotFoundError:
            return set()

    def close(self):
        super().close()
        for helper in reversed(self.helpers):
            processes.end(helper)


def prompt_at_once(broken, desktop):
    def case(context):
        address = getattr(context, broken)()
        program = context.start({"DBUS_SESSION_BUS_ADDRESS": address,
                                 "XDG_CURRENT_DESKTOP": desktop, **GTK_ENVIRONMENT})
        started = time.monotonic()
        prompt = program.name_prompt()
        print(f"name prompt up with the focus after {time.monotonic() - started:.2f} s")
        if broken == "owned_by_a_silent_service" or desktop == "GNOME":
            wait_until(f"the program to have asked for {ACCESSIBILITY}",
                       lambda: ACCESSIBILITY in context.asked())
        print(f"asked and left unanswered: {sorted(context.asked())}")
        key("Return")
        program.wait_window_gone(prompt)
        program.wait_active(program.main_window)
        program.exit_via_menu()
    return case


CASES = [(f"{row} with XDG_CURRENT_DESKTOP {label}", prompt_at_once(broken, desktop))
         for row, broken in (("names owned by a service that never answers",
                              "owned_by_a_silent_service"),
                             ("names started on demand by programs that hang",
                              "started_by_the_bus_and_hanging"))
         for desktop, label in DESKTOPS]

if __name__ == "__main__":
    main(CASES, BrokenServicesContext)
