#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Whether the program takes the activation of its windows on itself: only
where no window manager runs (x11-bare). With one (x11), the window manager
is left to activate them, however late, so the program never takes the
focus from a window the user went to meanwhile.

Usage: test_window_manager_detection.py [--session KIND] TASTORUN_BINARY
SCREENSHOT_FOLDER, with tests/ on PYTHONPATH (see tests/harness) and the
probe program in TASTORUN_ACTIVATION_PROBE.
"""

import os
import subprocess

from harness import check_equal, current, main


def detection(context):
    session = current()
    environment = dict(os.environ)
    for name, value in session.program_environment().items():
        if value is None:
            environment.pop(name, None)
        else:
            environment[name] = value
    result = subprocess.run([os.environ["TASTORUN_ACTIVATION_PROBE"]], env=environment,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=30, check=False)
    expected = ("the desktop activates windows" if session.has_window_manager
                else "the program activates its windows")
    check_equal(result.stdout.decode(errors="replace").strip().splitlines()[-1:], [expected],
                f"the probe's answer on {session.kind}")
    check_equal(result.returncode, 0, "the probe's exit status")


if __name__ == "__main__":
    main([("who activates the windows", detection)])
