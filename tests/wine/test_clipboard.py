#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The clipboard while the Windows program runs under Wine: an X11
program's copy is gone within 300 ms through Wine's clipboard bridge, a
Windows program's copy in the same prefix is emptied at once (not at the
next tick), a Ctrl+V right after either puts nothing into the editor, and
beside a program that puts its copy back the moment the clipboard is
emptied the clipboard stays empty (an empty text of the program's own) at
under 2 % of a core. A program that holds the clipboard open for a moment,
again and again, never brings up "Cannot open clipboard"; one that holds it
for seconds does.

Usage: test_clipboard.py --session wine TASTORUN_EXE SCREENSHOT_FOLDER, with
tests/ on PYTHONPATH (see tests/harness and tests/harness/wine.py).
"""

import time

from harness import MAIN_TITLE, check, check_equal, key, main, selection_text, wait_until
from harness.processes import cpu_seconds
from harness.wine import clipboard_holder, clipboard_keeper, probe
from harness.wine import DIALOG_CLASS
from windows_program import confirm, editor_text, file_menu, start_typing, texts

X11_LIMIT = 0.3      # seconds an X11 program's copy may last
# ... but for one copy of ten: Wine's own clipboard manager tells Windows of
# an X11 copy, and on a loaded machine of two cores it once took over a
# second to. Every copy must be gone within this.
X11_LOST_WITHIN = 3.0
# A copy the clipboard listener empties is gone in a few milliseconds; one
# left to the 100 ms tick lasts 50 ms on average, and is gone this soon
# three times in ten. So nine copies of ten gone this soon show the
# listener at work (by the tick alone, one run in several thousand),
# while one copy held up by a loaded machine fails nothing.
AT_ONCE = 0.03
COPIES = 10
SOON_ENOUGH = COPIES - 1
# A copy made right after one that was emptied at once waits for the tick.
PACE = 0.25
CPU_LIMIT = 0.02     # of one core
CPU_PERIOD = 3.0
TEXT = "набрано"


def x11_copy_gone(context):
    start_typing(context, TEXT)
    lasted = []
    for index in range(COPIES):
        holder = context.session.hold_selection("clipboard", f"из X11 {index}")
        try:
            holder.wait_lost(X11_LOST_WITHIN)
            lasted.append(time.monotonic() - holder.owned_at)
        finally:
            holder.end()
        check_equal(selection_text("clipboard"), None, "the X11 clipboard's text once emptied")
    soon = sum(1 for t in lasted if t <= X11_LIMIT)
    check(soon >= SOON_ENOUGH, "X11 copies lasted "
          f"{', '.join(f'{t * 1000:.0f}' for t in lasted)} ms: more than one past {X11_LIMIT * 1000:.0f} ms")


def windows_copy_emptied_at_once(context):
    start_typing(context, TEXT)
    times = []
    for index in range(COPIES):
        # Apart by more than the pace at which copies are emptied at once.
        time.sleep(PACE)
        times.append(probe().copy_and_time_emptied(f"из Windows {index}", 1000))
    check(None not in times, f"a Windows copy stayed for a second: {times}")
    soon = sum(1 for t in times if t <= AT_ONCE)
    check(soon >= SOON_ENOUGH, "Windows copies lasted "
          f"{', '.join(f'{t * 1000:.1f}' for t in times)} ms: not emptied at once")


def pasted_right_after(copy):
    def case(context):
        program, hwnd = start_typing(context, TEXT)
        for index in range(3):
            copy(context, f"вставка {index}")
            key("ctrl+v")
            time.sleep(0.3)
            check_equal(editor_text(hwnd), TEXT, f"the editor after Ctrl+V {index}")
        check(program.running(), "the program ended")
    return case


def copy_in_x11(context, text):
    # xclip ends by itself once the clipboard has been taken from it.
    context.session.hold_selection("clipboard", text)


def copy_in_windows(context, text):
    probe().copy(text)


def program_pid(program):
    """The Linux process that runs the .exe (the program's session also
    holds timeout and, a moment, the wine loader)."""
    from harness.wine import _session_members
    for pid in _session_members(program.pid):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                if b"tastorun" in cmdline.read().lower().split(b"\0")[0]:
                    return pid
        except OSError:
            pass
    return None


def beside_a_program_that_puts_its_copy_back(context):
    """A program that puts its last copy back whenever the clipboard is
    emptied (as clipboard managers do) copies once; the program empties
    the clipboard into an empty text of its own, which the other leaves
    alone: its copy is gone for good, it never copies again, and the
    program stays under 2 % of a core."""
    program, _ = start_typing(context, TEXT)
    pid = wait_until("the program's own process", lambda: program_pid(program))
    keeper = clipboard_keeper("снова и снова", CPU_PERIOD + 1)
    try:
        wait_until("the keeper's copy to be gone", lambda: not probe().clipboard_text(),
                   timeout=X11_LIMIT + 1)
        before, at = cpu_seconds(pid)[1], time.monotonic()
        texts = set()
        while time.monotonic() - at < CPU_PERIOD:
            texts.add(probe().clipboard_text())
            time.sleep(0.1)
        used = (cpu_seconds(pid)[1] - before) / (time.monotonic() - at)
        copies = keeper.copies()
    finally:
        keeper.stop()
    print(f"CPU {used * 100:.2f} % of a core; the keeper copied again {copies} times")
    check(texts <= {"", None}, f"the clipboard held {texts - {'', None}} meanwhile")
    check_equal(copies, 0, "how often the keeper put its copy back")
    check(used < CPU_LIMIT, f"the program used {used * 100:.1f} % of a core beside a program "
                            f"that puts its copy back")
    check(program.running(), "the program ended")


# A hold as short as a clipboard manager's read of a copy, a third of the
# time: about every third tick would find the clipboard held.
SHORT_HOLD, SHORT_EVERY, SHORT_FOR = 0.02, 0.06, 3.0
LONG_HOLD = 2.0


def short_holds(context):
    program, hwnd = start_typing(context, TEXT)
    holder = clipboard_holder(SHORT_HOLD, SHORT_EVERY, SHORT_FOR)
    try:
        box = program.error_box_within(period=SHORT_FOR, what="while the clipboard was held")
        holds = holder.holds()
    finally:
        holder.stop()
    check(box is None, "an error box came up while another program held the clipboard for "
                       f"{SHORT_HOLD * 1000:.0f} ms at a time")
    check(holds >= SHORT_FOR / SHORT_EVERY / 2, f"the clipboard was held only {holds} times")
    key("x")
    wait_until("the key after the holds in the editor", lambda: editor_text(hwnd) == TEXT + "x",
               timeout=5)


def long_hold(context):
    program, _ = start_typing(context, TEXT)
    holder = clipboard_holder(LONG_HOLD, 0, LONG_HOLD)
    try:
        box = program.error_box_within(period=LONG_HOLD, what="while the clipboard was held")
        holder.holds()
    finally:
        holder.stop()
    check(box is not None, f"no error box while another program held the clipboard for "
                           f"{LONG_HOLD:.0f} s")
    check("Cannot open clipboard." in " ".join(texts(box_hwnd(program))),
          "the error box does not say the clipboard can't be opened")
    while True:
        program.close_error_box(box)
        box = program.error_box_within(period=0.5, what="after the hold")
        if box is None:
            break
    check(program.running(), "the program ended")


def box_hwnd(program):
    return probe().window(MAIN_TITLE, DIALOG_CLASS).hwnd


def nothing_left_when_it_ends(context):
    """While the program runs the clipboard holds its empty text; once it
    has ended by Exit, nothing: no text of its own is left behind."""
    program, _ = start_typing(context, TEXT)
    wait_until("the program's empty text on the clipboard", lambda: probe().clipboard_text() == "")
    file_menu(program, "exit")
    confirm(program, "exit")
    key("n")
    check_equal(program.wait_exit(), 0, "exit status after Exit")
    check_equal(probe().clipboard_formats(), 0, "formats on the clipboard after the program ended")


CASES = [
    ("an X11 program's copy is gone within 300 ms", x11_copy_gone),
    ("a Windows program's copy is emptied at once", windows_copy_emptied_at_once),
    ("Ctrl+V right after an X11 copy pastes nothing", pasted_right_after(copy_in_x11)),
    ("Ctrl+V right after a Windows copy pastes nothing", pasted_right_after(copy_in_windows)),
    ("beside a program that puts its copy back the clipboard stays empty",
     beside_a_program_that_puts_its_copy_back),
    ("nothing of the program's is left on the clipboard when it ends", nothing_left_when_it_ends),
    ("the clipboard held for 20 ms at a time: no error box", short_holds),
    ("the clipboard held for 2 s: the error box", long_hold),
]

if __name__ == "__main__":
    main(CASES)
