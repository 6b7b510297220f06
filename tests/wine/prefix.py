#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes or removes the Wine prefix that a test run's wine tests share.

Usage, with tests/ on PYTHONPATH:
  prefix.py make FOLDER             makes a prefix in FOLDER
  prefix.py remove FOLDER           ends its wineserver and removes it
Making one takes 10-30 s and about 1.3 GB, so ctest makes it once (a
fixture's set-up test) and removes it at the end (its clean-up test).
wineboot runs on a virtual X server of its own, since a Wine program
without one hangs.
"""

import os
import shutil
import sys

from harness import session as sessions
from harness.checks import check
from harness.processes import tool
from harness.wine import PROGRAM_TIME_LIMIT, WineSession, wine_environment

MAKE_TIME_LIMIT = 180


def make(folder):
    remove(folder)
    os.makedirs(os.path.dirname(os.path.abspath(folder)), exist_ok=True)
    os.environ.update(wine_environment(os.path.abspath(folder)))
    with sessions.create("x11-bare"):
        result = tool("timeout", str(MAKE_TIME_LIMIT), "wineboot", "--init", check_status=False,
                      timeout=MAKE_TIME_LIMIT + 10)
        WineSession.end_wineserver()
    check(result.returncode == 0, f"wineboot --init failed with status {result.returncode}: "
                                  f"{result.stderr.decode(errors='replace')}")
    check(os.path.isfile(os.path.join(folder, "system.reg")), f"wineboot made no prefix in {folder}")
    print(f"Wine prefix ready in {folder}", file=sys.stderr)


def remove(folder):
    if os.path.isdir(folder):
        environment = dict(os.environ, **wine_environment(os.path.abspath(folder)))
        tool("timeout", str(PROGRAM_TIME_LIMIT), "wineserver", "-k", check_status=False,
             env=environment)
        tool("wineserver", "-w", check_status=False, env=environment)
        shutil.rmtree(folder)


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("make", "remove"):
        sys.exit(__doc__)
    {"make": make, "remove": remove}[sys.argv[1]](sys.argv[2])
