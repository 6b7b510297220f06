#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The program from start to end by keyboard alone, on an X server with a
window manager (x11) and on one without any (x11-bare, as in a kiosk
session or a bare xinit), where nothing but the program activates its
windows: the name prompt comes up by itself, once, and every dialog takes
the keyboard and gives it back to the main window.

Usage: test_without_window_manager.py [--session KIND] TASTORUN_BINARY
SCREENSHOT_FOLDER, with tests/ on PYTHONPATH (see tests/harness).
"""

import os

from harness import (MAIN_TITLE, QUIET_PERIOD, check, check_equal, key, main, type_text,
                     wait_for_file)

NAME = "Оля"


def whole_session(context):
    program = context.start()
    # Nothing is pressed or clicked before the prompt has the keyboard.
    prompt = program.name_prompt()
    type_text(NAME)
    key("Return")
    program.wait_window_gone(prompt)
    program.wait_active(program.main_window)
    # The first activation came once: no second prompt.
    program.check_no_new_dialog(period=QUIET_PERIOD, what="after the name prompt")

    program.start_test("раз")
    first = program.save_to(context.path("first.txt"))
    first.check_name(NAME)
    first.check_text("раз")

    # New, Yes, No: back to Ready with Start focused, so Space starts again.
    program.new_without_saving()
    program.start_test("два")
    second = program.save_to(context.path("second.txt"))
    second.check_text("два")

    program.exit_via_menu()


def error_box(context):
    """A failed save: the error box takes the keyboard, Enter closes it and
    the main window has it again."""
    program = context.start()
    program.answer_name()
    program.start_test("текст")
    missing = context.path("missing", "r.txt")
    dialog = program.save_as(missing)
    box = program.error_box()
    check(dialog not in program.windows("Save ..."), "the save dialog is still open")
    program.close_error_box(box)
    check(not os.path.exists(os.path.dirname(missing)), "the missing folder was made")
    path = context.path("afterwards.txt")
    program.save_as(path)
    wait_for_file(path)
    program.back_to_main()
    check_equal(program.windows(MAIN_TITLE), [program.main_window], "the program's windows")
    program.exit_via_menu()


if __name__ == "__main__":
    main([("a whole session by keyboard", whole_session),
          ("an error box takes the keyboard and gives it back", error_box)])
