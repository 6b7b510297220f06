#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""While Tastorun runs, whatever another program puts on the X11 CLIPBOARD
is gone again within 200 ms, while the PRIMARY selection is left to its
owner; while it does not run, both selections stay as they are.

Text is put on a selection by xclip, which stays running as the selection's
owner and ends when it loses it. Whether a selection has an owner is asked
with `xclip -o`, which fails or prints nothing when there is none.

Usage: test_clipboard.py TASTORUN_BINARY SCREENSHOT_FOLDER (under
with-x-server.sh).
"""

import subprocess
import time

from tastorun_e2e import Failure, check, key, main, tool, type_text, wait_until

SELECTIONS = ["clipboard", "primary"]
CLEARED_WITHIN = 0.2  # seconds
# How long a selection must stay when nothing clears it.
KEPT_FOR = 0.6
# How long the primary selection must stay while the program runs.
PRIMARY_KEPT_FOR = 1.2
ROUNDS = 8


class Owner:
    """xclip holding text on a selection, in the foreground so that it can be
    watched: it says on standard error that it is about to take the
    selection, and ends when another client takes it away."""

    def __init__(self, selection, text):
        self.selection = selection
        self.text = text
        self.process = subprocess.Popen(
            ["xclip", "-quiet", "-selection", selection, "-i"], stdin=subprocess.PIPE,
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.process.stdin.write(text.encode())
        self.process.stdin.close()
        # Printed right before it sets itself as the owner.
        line = self.process.stderr.readline()
        self.owned_at = time.monotonic()
        check(b"Waiting for selection requests" in line,
              f"xclip did not take the {selection} selection: {line!r}")

    def holding(self):
        return self.process.poll() is None

    def end(self):
        if self.holding():
            self.process.terminate()
        self.process.wait(5)
        self.process.stderr.close()


def selection_text(selection):
    """The selection's text, or None when it has no owner (or an empty one)."""
    result = tool("xclip", "-o", "-selection", selection, check_status=False, timeout=5)
    if result.returncode != 0 or not result.stdout:
        return None
    return result.stdout.decode(errors="replace")


def check_cleared(selection, text):
    """Puts text on the selection and checks that within 200 ms of taking it
    xclip has lost it and the selection has no owner."""
    owner = Owner(selection, text)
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
        # It must stay empty: nobody owns it, and xclip has been told so.
        wait_until(f"xclip to lose the {selection} selection", lambda: not owner.holding(),
                   timeout=2)
        check(selection_text(selection) is None,
              f"the {selection} selection has an owner again: {selection_text(selection)!r}")
        return cleared_at - owner.owned_at
    finally:
        owner.end()


def check_kept(selection, text, kept_for=KEPT_FOR):
    """Puts text on the selection and checks that it stays readable, owned
    by xclip, for a while: nothing is clearing it."""
    owner = Owner(selection, text)
    try:
        deadline = owner.owned_at + kept_for
        while time.monotonic() < deadline:
            check(owner.holding(), f"xclip lost the {selection} selection")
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

    key("ctrl+x")
    first = program.dialog("Confirm")
    key("Return")
    program.dialog("Confirm", exclude=(first,))
    key("n")
    check(program.wait_exit() == 0, "the program did not end with status 0")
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
