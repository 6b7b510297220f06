#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""On a Wayland compositor: the program comes up and asks the name, typed
Latin and Cyrillic text arrives, another program's copy is gone within
300 ms whichever window has the focus, another program's primary selection
is left alone, and neither a real Ctrl+V right after a copy, nor a middle
click right after a selection, nor a drop from another program pastes
anything into the editor.

Copies are made by wl-copy, as any other program would make them; what the
editor took in is read from the saved report. The session kind (sway,
mutter, ...) is given on the command line; a case that needs what the kind
lacks (a window list, pointer buttons) is left out there.

Usage: test_compositor_clipboard.py --session KIND TASTORUN_BINARY SCREENSHOT_FOLDER,
with tests/ on PYTHONPATH (see tests/harness).
"""

import os
import select
import subprocess
import sys
import time

from harness import check, check_equal, current, hold_selection, key, main, selection_text
from harness import processes, wait_until

CLEARED_WITHIN = 0.3  # seconds from a copy until the clipboard is empty
PRIMARY_KEPT_FOR = 1.0  # seconds another program's primary selection must stay
ROUNDS = 6
# Points inside the editor, in the main window's coordinates: anywhere, and
# at the start of the first line (below the menu bar).
IN_EDITOR = (300, 200)
TEXT_START = (4, 32)


def check_cleared(text):
    """Copies text with another program and returns how long it took until
    the clipboard was empty; fails past CLEARED_WITHIN."""
    owner = hold_selection("clipboard", text)
    try:
        wait_until(f"the clipboard to be emptied of {text!r}",
                   lambda: not owner.holding() or selection_text("clipboard") is None,
                   timeout=2, interval=0.005)
        # When the copying program was told, where that is seen.
        took = (owner.lost_at or time.monotonic()) - owner.owned_at
        check(took <= CLEARED_WITHIN,
              f"the clipboard held {text!r} for {took * 1000:.0f} ms, more than "
              f"{CLEARED_WITHIN * 1000:.0f} ms")
        return took
    finally:
        owner.end()


def report_text(context, program, name):
    report = program.save_to(context.path(name))
    return report.text_lines


def asks_the_name(context):
    program = context.start()
    program.name_prompt()
    check(program.main_window is not None, "no main window behind the name prompt")


def typing_arrives(context):
    # mutter's remote-desktop keys reach only what its US keyboard map has.
    text = "Hello, world" if current().kind == "mutter" else "Hello, мир"
    program = context.start()
    program.answer_name()
    program.start_test(text)
    check_equal(report_text(context, program, "typed.txt"), [text], "the typed text")


def emptied_while_the_name_prompt_is_up(context):
    program = context.start()
    program.name_prompt()
    times = [check_cleared(f"copy {n} while the prompt is up") for n in range(ROUNDS)]
    print("emptied after " + ", ".join(f"{t * 1000:.0f}" for t in times) + " ms")


def emptied_with_the_program_focused(context):
    program = context.start()
    program.answer_name()
    times = [check_cleared(f"copy {n} with the program focused") for n in range(ROUNDS)]
    print("emptied after " + ", ".join(f"{t * 1000:.0f}" for t in times) + " ms")


def emptied_with_another_window_focused(context):
    session = current()
    program = context.start()
    program.answer_name()
    other = session.start_other_window()
    try:
        wait_until("another window to take the focus",
                   lambda: session.active_window() not in (None, program.main_window))
        times = [check_cleared(f"copy {n} with another window focused") for n in range(ROUNDS)]
        print("emptied after " + ", ".join(f"{t * 1000:.0f}" for t in times) + " ms")
        check(session.active_window() != program.main_window, "the program took the focus")
    finally:
        processes.end(other)


def a_key_in_the_editor_empties_a_copy(context):
    """Where the program may empty the clipboard only with the serial of an
    input event of its own (mutter), a key in the editor gives it one: the
    copy is gone right after."""
    program = context.start()
    program.answer_name()
    program.start_test("a")
    owner = hold_selection("clipboard", "copied before the key")
    try:
        key("b")
        wait_until("the clipboard to be emptied by the key",
                   lambda: not owner.holding() or selection_text("clipboard") is None,
                   timeout=CLEARED_WITHIN, interval=0.005)
    finally:
        owner.end()


def primary_left_alone(context):
    program = context.start()
    program.answer_name()
    owner = hold_selection("primary", "another program's selection")
    try:
        deadline = owner.owned_at + PRIMARY_KEPT_FOR
        while time.monotonic() < deadline:
            check(owner.holding(), "the other program lost its primary selection")
            time.sleep(0.05)
        check_equal(selection_text("primary"), "another program's selection",
                    "the primary selection a second later")
    finally:
        owner.end()


def ctrl_v_right_after_a_copy(context):
    program = context.start()
    program.answer_name()
    program.start_test("a")
    for n in range(3):
        # The paste key follows the copy as fast as the tools allow.
        owner = hold_selection("clipboard", f"PASTED{n}")
        key("ctrl+v")
        owner.end()
    key("b")
    check_equal(report_text(context, program, "ctrl-v.txt"), ["ab"], "the editor's text")


def middle_click_right_after_a_selection(context):
    session = current()
    program = context.start()
    program.answer_name()
    program.start_test("a")
    for n in range(3):
        owner = hold_selection("primary", f"MIDDLE{n}")
        session.click(program.main_window, IN_EDITOR, button=2)
        owner.end()
    # The clicks do reach the editor: one at the start of the text puts the
    # cursor there.
    session.click(program.main_window, TEXT_START)
    session.type_text("b")
    check_equal(report_text(context, program, "middle.txt"), ["ba"], "the editor's text")


def drop_from_another_program(context):
    session = current()
    program = context.start()
    program.answer_name()
    program.start_test("a")
    source = processes.start([os.environ["TASTORUN_DRAG_SOURCE"], "source", "DROPPED"],
                             env={**os.environ, "QT_QPA_PLATFORM": "wayland"},
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL)
    other = session.start_other_window()
    try:
        window = wait_until("the drag source's window", lambda: session.windows("Drag source"))[0]
        terminal = wait_until("the terminal's window", lambda: session.windows("foot"))[0]

        def drag_to(target, position):
            session.drag(window, (100, 100), target, position)
            ready, _, _ = select.select([source.stdout], [], [], 5)
            check(ready, "the drag did not end")
            return source.stdout.readline().decode().strip()
        # The control: drags work here, another program takes the text.
        check_equal(drag_to(terminal, (100, 100)), "drop accepted", "the drop into the terminal")
        check_equal(drag_to(program.main_window, IN_EDITOR), "drop refused", "the drop into the editor")
    finally:
        processes.end(other)
        processes.end(source)
    session.activate(program.main_window)
    program.wait_active(program.main_window)
    session.type_text("b")
    check_equal(report_text(context, program, "drop.txt"), ["ab"], "the editor's text")


# Each case with the session kinds it runs on. mutter lets a program empty
# the clipboard only with the serial of its own latest input event, which
# another program's copy (wl-copy takes the focus for a moment) makes stale:
# there a copy is emptied by the next key or click in the editor, not by the
# tick; its session has no pointer, and wl-copy does not keep the primary
# selection there once the program's window is up. KWin takes no keys from
# the tests at all.
ALL = ("sway", "mutter", "kwin")
CASES = [
    ("comes up and asks the name", asks_the_name, ALL),
    ("typed text arrives (Latin and Cyrillic; Latin on mutter)", typing_arrives, ("sway", "mutter")),
    ("a copy is emptied while the name prompt is up", emptied_while_the_name_prompt_is_up,
     ("sway", "kwin")),
    ("a copy is emptied with the program focused", emptied_with_the_program_focused, ("sway",)),
    ("a copy is emptied with another window focused", emptied_with_another_window_focused,
     ("sway",)),
    ("a key in the editor empties another program's copy", a_key_in_the_editor_empties_a_copy,
     ("sway", "mutter")),
    ("another program's primary selection is left alone", primary_left_alone, ("sway",)),
    ("a real Ctrl+V right after a copy pastes nothing", ctrl_v_right_after_a_copy,
     ("sway", "mutter")),
    ("a middle click right after a selection pastes nothing",
     middle_click_right_after_a_selection, ("sway",)),
    ("a drop from another program pastes nothing", drop_from_another_program, ("sway",)),
]


def session_kind():
    arguments = sys.argv[1:]
    if "--session" in arguments[:-1]:
        return arguments[arguments.index("--session") + 1]
    return os.environ.get("TASTORUN_SESSION", "")


if __name__ == "__main__":
    kind = session_kind()
    main([(name, case) for name, case, kinds in CASES if kind in kinds])
