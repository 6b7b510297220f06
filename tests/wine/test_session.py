#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The wine session itself, on the bare Win32 program (bench/bare-win32,
its window alone, without the name prompt and the clipboard clearing):
the probe sees a Windows program's window and controls, keys typed on the
X server arrive as the characters typed (Latin, Cyrillic, others), and the
clipboard crosses Wine's bridge both ways. When one of these fails, the
program's own tests under Wine say nothing about the program.

Usage: test_session.py --session wine BARE_EXE SCREENSHOT_FOLDER, with
tests/ on PYTHONPATH, TASTORUN_WINE_PREFIX and TASTORUN_WINE_PROBE set.
"""

from harness import check, check_equal, main, selection_text, wait_until
from harness.wine import probe

TYPED = [
    ("Latin", "Hello, world 123"),
    ("Cyrillic", "Съешь же ещё этих мягких булок"),
    ("mixed", "abc где ёЁ xyz"),
    ("outside both layouts", "naïve €"),
]


def start_bare(context):
    program = context.start(environment={"TASTORUN_BARE_WINDOW_ONLY": "1"})
    window = program.wait_window("Bare")
    program.wait_active(window)
    row = probe().window("Bare", "TastorunBareWindow")
    editor = probe().control(row.hwnd, "Edit")
    return program, window, editor


def typing_case(text):
    def case(context):
        program, _, editor = start_bare(context)
        context.session.type_text(text)
        wait_until(f"{text!r} in the editor", lambda: probe().text(editor.hwnd) == text,
                   timeout=10)
        program.stop()
    return case


def windows_copy_reaches_x11(context):
    start_bare(context)
    probe().copy("из Windows")
    wait_until("the Windows copy on the X clipboard",
               lambda: selection_text("clipboard") == "из Windows", timeout=5)


def x11_copy_reaches_windows(context):
    start_bare(context)
    holder = context.session.hold_selection("clipboard", "из X11")
    try:
        wait_until("the X11 copy on the Windows clipboard",
                   lambda: probe().clipboard_text() == "из X11", timeout=5)
    finally:
        holder.end()


def window_belongs_to_the_program(context):
    program, window, _ = start_bare(context)
    check(window in program.all_windows(), "the program's own window is not found by its pid")
    check_equal(program.windows("Bare"), [window], "the program's windows titled Bare")
    program.stop()
    program.wait_window_gone(window)


if __name__ == "__main__":
    main([(f"typing: {name}", typing_case(text)) for name, text in TYPED] + [
        ("clipboard: a Windows copy reaches X11", windows_copy_reaches_x11),
        ("clipboard: an X11 copy reaches Windows", x11_copy_reaches_windows),
        ("the program's windows by pid", window_belongs_to_the_program),
    ])
