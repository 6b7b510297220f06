#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A whole session of the program built with AddressSanitizer and
UndefinedBehaviorSanitizer, leak detection on: a name the code page can't
hold entirely, Start, typing (Cyrillic, a character outside the Basic
Multilingual Plane, line breaks, corrections), Save As through the real
file dialog, a save that fails (its error box), New answered Yes then Yes
(saved), New answered Yes then No, Options given a folder, About, typing
again, and Exit through the menu (Ctrl+X, Enter, n). The program must end
with status 0 and its output must hold no sanitizer report: no memory
error, no leak (only the system libraries' own, listed in the suppressions
file, are let through) and no undefined behaviour.

Usage: test_sanitized_session.py [--session KIND] TASTORUN_BINARY
SCREENSHOT_FOLDER, with tests/ on PYTHONPATH (see tests/harness) and
TASTORUN_LSAN_SUPPRESSIONS naming the suppressions file.
"""

import os

from harness import (MENU_ABOUT, MENU_OPTIONS, Report, check, check_equal, key, type_text,
                     wait_for_file)
from hostile import main

NAME = "Санитар Zoë"


def sanitizer_environment():
    suppressions = os.environ.get("TASTORUN_LSAN_SUPPRESSIONS", "")
    check(os.path.isfile(suppressions),
          f"no LeakSanitizer suppressions file at {suppressions!r} (TASTORUN_LSAN_SUPPRESSIONS)")
    os.environ["ASAN_OPTIONS"] = "detect_leaks=1:abort_on_error=0:halt_on_error=1"
    os.environ["UBSAN_OPTIONS"] = "halt_on_error=1:print_stacktrace=1"
    os.environ["LSAN_OPTIONS"] = f"suppressions={suppressions}:print_suppressions=1"


def check_sanitized(program):
    """The running binary must carry both sanitizers' run-time libraries;
    otherwise this test would pass without checking anything."""
    with open(f"/proc/{program.pid}/maps") as maps:
        mapped = maps.read()
    for library in ("libasan", "libubsan"):
        check(library in mapped, f"the program under test is not built with {library}")


def whole_session(context):
    sanitizer_environment()
    program = context.start()
    program.answer_name(NAME)
    check_sanitized(program)

    program.start_test("Съешь же ещё этих мягких 𝄞 булок")
    key("Return")
    type_text("вторая строкаx")
    key("BackSpace")
    first = program.save_to(os.path.join(context.out, "first.txt"))
    first.check_name(NAME)
    first.check_text("Съешь же ещё этих мягких 𝄞 булок\nвторая строка")

    # A save into a folder that does not exist: the error box, acknowledged.
    dialog = program.open_save_dialog()
    key("ctrl+a")
    type_text(os.path.join(context.out, "missing", "report.txt"))
    key("Return")
    program.wait_window_gone(dialog)
    program.close_error_box(program.error_box())
    program.back_to_main()

    # New: Yes, then Yes to saving, through the file dialog.
    program.ask_new()
    key("y")
    dialog = program.dialog("Save ...")
    key("ctrl+a")
    second_path = os.path.join(context.out, "second.txt")
    type_text(second_path)
    key("Return")
    program.wait_window_gone(dialog)
    wait_for_file(second_path)
    program.back_to_main()
    Report(second_path).check_text("Съешь же ещё этих мягких 𝄞 булок\nвторая строка")

    # New again: Yes, then No to saving.
    program.new_without_saving()

    folder = os.path.join(context.tree, "chosen")
    os.makedirs(folder)
    program.open_from_menu(MENU_OPTIONS, "Настройка")
    key("ctrl+a")
    type_text(folder)
    key("Return")
    program.back_to_main()

    program.open_from_menu(MENU_ABOUT, "Warning")
    key("Return")
    program.back_to_main()

    # After New the Start button has the focus and the editor is locked;
    # Space starts the next test and the editor takes typing again.
    program.start_test("снова")
    check_equal(sorted(os.listdir(context.out)), ["first.txt", "second.txt"], "reports")
    program.exit_via_menu()
    print(program.output().strip() or "(the program printed nothing)")


if __name__ == "__main__":
    main([("a whole session under the sanitizers", whole_session)])
