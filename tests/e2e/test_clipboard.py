#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""While Tastorun runs, whatever another program puts on the X11 CLIPBOARD
is gone again within 200 ms, while the PRIMARY selection is left to its
owner; while it does not run, both selections stay as they are.

Text is put on a selection by another client of the display server (on X11,
xclip), which stays running as the selection's owner and ends when it
loses it; the selection's text is read the same way, and is None when it
has no owner or holds an empty text (Tastorun keeps the clipboard with
one).

Usage: test_clipboard.py [--session KIND] TASTORUN_BINARY SCREENSHOT_FOLDER, with
tests/ on PYTHONPATH (see tests/harness).
"""

import time

from harness import (SELECTIONS, Failure, check, hold_selection, key, main, selection_text,
                     type_text)

CLEARED_WITHIN = 0.2  # seconds
# How long a selection must stay when nothing clears it.
KEPT_FOR = 0.6
# How long the primary selection must stay while the program runs.
PRIMARY_KEPT_FOR = 1.2
ROUNDS = 8


def check_cleared(selection, text):
    """Puts text on the selection and checks that within 200 ms of taking it
    the holder has lost it and a paste gets nothing."""
    owner = hold_selection(selection, text)
    try:
        cleared_at = None
        while True:
            now = time.monotonic()
            if not owner.holding() or selection_text(selection) is None:
                cleared_at = now
                break
            if now - owner.owned_at > CLEARED_WITHIN:
                break
            time.sleep(0.01)
        check(cleared_at is not None,
              f"the {selection} selection still held {text!r} "
              f"{CLEARED_WITHIN * 1000:.0f} ms after it was set")
        # It must stay empty, and the holder has been told it lost it.
        owner.wait_lost(timeout=2)
        check(selection_text(selection) is None,
              f"the {selection} selection holds text again: {selection_text(selection)!r}")
        return cleared_at - owner.owned_at
    finally:
        owner.end()


def check_kept(selection, text, kept_for=KEPT_FOR):
    """Puts text on the selection and checks that it stays readable, owned
    by the holder, for a while: nothing is clearing it."""
    owner = hold_selection(selection, text)
    try:
        deadline = owner.owned_at + kept_for
        while time.monotonic() < deadline:
            check(owner.holding(), f"the holder lost the {selection} selection")
            got = selection_text(selection)
            if got != text:
                raise Failure(f"the {selection} selection held {got!r} instead of {text!r} "
                              f"{time.monotonic() - owner.owned_at:.3f} s after it was set")
            time.sleep(0.05)
    finally:
        owner.end()


def selections_kept(context):
    """The control: with no program running, both selections keep what is
    put on them; then the program runs and clears the clipboard but leaves
    the primary selection alone; once it has ended both are kept again."""
    for selection in SELECTIONS:
        check_kept(selection, f"before the program, on {selection}")

    program = context.start()
    program.answer_name()
    check_cleared("clipboard", "while the program runs, on clipboard")
    check_kept("primary", "while the program runs, on primary", PRIMARY_KEPT_FOR)

    program.exit_via_menu()
    for selection in SELECTIONS:
        check_kept(selection, f"after the program, on {selection}")


def selections_cleared_repeatedly(context):
    """Again and again, before and during a typing test, with text of
    several kinds."""
    program = context.start()
    program.answer_name()
    delays = []
    texts = ["plain", "Текст по-русски", "several\nlines\n", "x" * 5000]
    for round_number in range(ROUNDS):
        if round_number == ROUNDS // 2:
            key("space")
            type_text("идёт тест")
        delays.append(check_cleared("clipboard", texts[round_number % len(texts)]))
    check(program.running(), "the program ended")
    print(f"the clipboard was cleared after {', '.join(f'{d * 1000:.0f}' for d in delays)} ms")


CASES = [
    ("selections kept without the program, cleared with it", selections_kept),
    ("clipboard cleared again and again", selections_cleared_repeatedly),
]

if __name__ == "__main__":
    main(CASES)
