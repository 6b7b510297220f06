#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Each menu command of the Windows program under Wine, from the menu with
the mouse and by its shortcut: New starts over, Save As stops the test and
opens the save dialog, Exit leaves, Options asks for the folder, About
shows who made it; while a dialog is up no command runs.

Usage: test_menu.py --session wine TASTORUN_EXE SCREENSHOT_FOLDER, with
tests/ on PYTHONPATH (see tests/harness and tests/harness/wine.py).
"""

import time

from harness import check, check_equal, click, key, main, type_text
from harness.wine import probe
from windows_program import (MENU_ABOUT, MENU_OPTIONS, SHORTCUTS, Figures, confirm, dialog,
                             editor_text, file_menu, main_hwnd, start_typing, texts,
                             wait_editor_text)

TEXT = "abc где"


def given(context, command, way):
    """Starts the program and a test, then gives the File menu's command
    from the menu or by its shortcut; returns (program, hwnd)."""
    program, hwnd = start_typing(context, TEXT)
    if way == "shortcut":
        key(SHORTCUTS[command])
    else:
        file_menu(program, command)
    return program, hwnd


def new(way):
    def case(context):
        program, hwnd = given(context, "new", way)
        confirm(program, "new")
        key("n")
        program.back_to_main()
        check_equal(editor_text(hwnd), "", "the editor's text after New")
        check_equal(Figures(hwnd).read(), {"count": 0, "seconds": 0, "rate": 0},
                    "figures after New")
        focus, _ = probe().focus()
        check_equal(probe().text(focus), "Старт", "the control with the focus after New")
    return case


def save_as(way):
    def case(context):
        program, hwnd = given(context, "save", way)
        program.dialog("Save ...")
        figures = Figures(hwnd)
        shown = figures.read()
        key("Escape")
        program.back_to_main()
        time.sleep(1.2)
        check_equal(figures.read(), shown, "figures after a cancelled Save As: the clock stopped")
        check_equal(editor_text(hwnd), TEXT, "the editor's text after a cancelled Save As")
    return case


def leave(way):
    def case(context):
        program, _ = given(context, "exit", way)
        confirm(program, "exit")
        key("n")
        check_equal(program.wait_exit(), 0, "exit status after Exit")
    return case


def options(context):
    program, hwnd = start_typing(context, TEXT)
    click(program.main_window, MENU_OPTIONS)
    window = program.dialog("Настройка")
    shown = texts(dialog("Настройка"))
    check_equal(shown[0], "Введите каталог, в котором сохранится текст", "the Options prompt")
    check_equal(shown[-2:], ["OK", "Cancel"], "the Options prompt's buttons")
    # No command runs under the prompt.
    key("ctrl+n")
    program.check_no_new_dialog(expected=[window], what="Ctrl+N under the Options prompt")
    key("Escape")
    program.back_to_main()
    check_equal(editor_text(hwnd), TEXT, "the editor's text after Options")


def about(context):
    program, _ = start_typing(context, TEXT)
    click(program.main_window, MENU_ABOUT)
    window = program.dialog("Warning")
    shown = texts(dialog("Warning"))
    check(any("Tastorun developers" in text for text in shown), f"the About box shows {shown}")
    key("ctrl+x")
    program.check_no_new_dialog(expected=[window], what="Ctrl+X under the About box")
    key("Return")
    program.back_to_main()
    type_text("!")
    wait_editor_text(main_hwnd(), TEXT + "!")


CASES = [(f"{name} from the {way}", command(way))
         for name, command in (("New", new), ("Save As", save_as), ("Exit", leave))
         for way in ("menu", "shortcut")] + [
    ("Options, where no command runs", options),
    ("About, where no command runs", about),
]

if __name__ == "__main__":
    main(CASES)
