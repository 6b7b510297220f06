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
from windows_program import (MENU_ABOUT, MENU_OPTIONS, QUESTION_EXIT, QUESTION_NEW,
                             QUESTION_SAVE, Figures, dialog, editor_text, file_menu, main_hwnd,
                             question, texts, wait_editor_text)

TEXT = "abc где"
SHORTCUTS = {"new": "ctrl+n", "save": "ctrl+s", "exit": "ctrl+x"}


def started(context):
    program = context.start()
    program.answer_name()
    hwnd = main_hwnd()
    program.start_test(TEXT)
    wait_editor_text(hwnd, TEXT)
    return program, hwnd


def trigger(program, command, way):
    if way == "shortcut":
        key(SHORTCUTS[command])
    else:
        file_menu(program, command)


def new(way):
    def case(context):
        program, hwnd = started(context)
        trigger(program, "new", way)
        question(program, QUESTION_NEW)
        key("y")
        question(program, QUESTION_SAVE)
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
        program, hwnd = started(context)
        trigger(program, "save", way)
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
        program, _ = started(context)
        trigger(program, "exit", way)
        question(program, QUESTION_EXIT)
        key("Return")
        question(program, QUESTION_SAVE)
        key("n")
        check_equal(program.wait_exit(), 0, "exit status after Exit")
    return case


def options(context):
    program, hwnd = started(context)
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
    program, _ = started(context)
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
