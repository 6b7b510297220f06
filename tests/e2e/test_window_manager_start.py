#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The window comes up however the program and the window manager start:
started at the same moment, as an .xinitrc's `openbox & tastorun` or a
kiosk's autostart starts them, on a machine kept busy, the name prompt is
up in each of 10 runs. A window shown while the window manager was still
starting used to stay unmapped for good in about half of such runs.

Each run starts an X server of its own, openbox and the program on it
together as soon as it is up, then ends all three.
Every core is kept busy meanwhile by loops at a lower priority than the
programs', which makes the window manager's start slow enough for the
program's window to come within it.

Usage: test_window_manager_start.py [--session KIND] TASTORUN_BINARY
SCREENSHOT_FOLDER, with tests/ on PYTHONPATH (see tests/harness).
"""

import os
import subprocess
import time

from harness import check, main, tool
from harness import processes

RUNS = 10
# Far more than the prompt takes when it comes at all; a window lost on
# the way never comes.
PROMPT_WITHIN = 8.0  # seconds
BUSY_NICENESS = 5
BUSY_LOOP = "while True: pass"


def fresh_x_server():
    """Xvfb just started, as an .xinitrc finds it: (process, display)."""
    read_end, write_end = os.pipe()
    try:
        xvfb = processes.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                "1280x1024x24", "-nolisten", "tcp"], pass_fds=(write_end,),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        write_end = None
        with os.fdopen(read_end, "rb", closefd=False) as announcement:
            number = announcement.readline().strip().decode()
        check(number.isdigit(), f"Xvfb did not say its display: {number!r}")
        return xvfb, f":{number}"
    finally:
        os.close(read_end)
        if write_end is not None:
            os.close(write_end)


def prompt_shown(display, program):
    env = dict(os.environ, DISPLAY=display)
    env.pop("XAUTHORITY", None)
    found = tool("xdotool", "search", "--onlyvisible", "--pid", str(program.pid), "--name", "^Name$",
                 check_status=False, env=env)
    return found.returncode == 0 and found.stdout.strip() != b""


def prompt_up(context, run):
    """openbox and the program started at once on an X server just started;
    whether the prompt came up."""
    xvfb, display = fresh_x_server()
    openbox = None
    try:
        variables = {"DISPLAY": display, "XAUTHORITY": None}
        openbox = processes.start(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL,
                                  env={**{k: v for k, v in os.environ.items() if k != "XAUTHORITY"},
                                       "DISPLAY": display})
        program = context.start(variables)
        deadline = time.monotonic() + PROMPT_WITHIN
        while not prompt_shown(display, program):
            check(program.running(), f"the program ended in run {run}")
            if time.monotonic() > deadline:
                return False
            time.sleep(0.05)
        return True
    finally:
        for program in context.programs:
            program.stop()
        if openbox is not None:
            processes.end(openbox)
        processes.end(xvfb)


def started_together(context):
    busy = [processes.start(["nice", "-n", str(BUSY_NICENESS), "python3", "-c", BUSY_LOOP])
            for _ in range(os.cpu_count() or 2)]
    try:
        missing = [run for run in range(1, RUNS + 1) if not prompt_up(context, run)]
    finally:
        for loop in busy:
            processes.end(loop)
    check(not missing, f"no name prompt within {PROMPT_WITHIN:g} s in runs {missing} of {RUNS}")


if __name__ == "__main__":
    main([("window manager and program started together", started_together)])
