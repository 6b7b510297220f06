#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The program as the package installs it: it comes up, asks for the name
and leaves through the menu with status 0. The packaging check runs it on
the installed binary, which shows that the package's dependencies bring in
everything the program needs to start.

Usage: test_installed_program.py [--session KIND] TASTORUN_BINARY SCREENSHOT_FOLDER,
with tests/ on PYTHONPATH (see tests/harness).
"""

from harness import main


def starts_asks_the_name_and_leaves(context):
    program = context.start()
    program.answer_name()
    program.exit_via_menu()


if __name__ == "__main__":
    main([("starts, asks the name and leaves", starts_asks_the_name_and_leaves)])
