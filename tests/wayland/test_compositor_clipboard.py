#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""On a Wayland compositor: the program comes up and asks the name, typed
Latin and Cyrillic text arrives, another program's copy is gone within
300 ms whichever window has the focus, and where the program is told of
each copy it is gone long before the next tick would have found it (18 of
20 copies, each more than a pace period after the last, gone within 60 ms
of a 100 ms tick), another program's primary selection is left alone, a
program that copies again at once costs the program under 2 % of a core,
and neither a real Ctrl+V right after a copy, nor a middle click right
after a selection, nor a drop from another program pastes anything into
the editor. On mutter,
where the clipboard is emptied through Xwayland, a key in the editor still
empties it when Xwayland can't be reached.

Copies are made by wl-copy, as any other program would make them; what the
editor took in is read from the saved report. The session kind (sway,
mutter, ...) is given on the command line; a case that needs what the kind
lacks (a window list, pointer buttons) is left out there.

Usage: test_compositor_clipboard.py --session KIND TASTORUN_BINARY SCREENSHOT_FOLDER,
with tests/ on PYTHONPATH (see tests/harness).
"""

import os
import random
import select
import subprocess
import sys
import time

from harness import check, check_equal, current, hold_selection, key, main, selection_text
from harness import processes, wait_until
from harness.wayland import wl_copy_lifetime
from harness.x11 import XclipHolder
from harness.processes import cpu_seconds

CLEARED_WITHIN = 0.3  # seconds from a copy until the clipboard is empty
# ... where the program is told of the copy at once, rather than finding it
# at the next tick: copies more than a pace period apart. A copy found at
# the next tick lives anywhere up to the tick period (100 ms), four in ten
# past 60 ms; one emptied when the program is told of it lives as long as
# the compositor takes to pass the news on and the emptying back, which on
# a loaded machine of two cores (mutter through Xwayland) came to 45 ms.
# At most two copies of twenty past 60 ms: a program that waited for its
# tick would pass that about once in three hundred runs.
AT_ONCE_WITHIN = 0.06
AT_ONCE_ROUNDS = 20
AT_ONCE_LATE_AT_MOST = 2
AT_ONCE_GAP = 0.12
AT_ONCE_SPREAD = 0.1  # the tick period
FIGHT_SECONDS = 4.0
CPU_BOUND_PERCENT = 2.0
PRIMARY_KEPT_FOR = 1.0  # seconds another program's primary selection must stay
ROUNDS = 6
# Points inside the editor, in the main window's coordinates: anywhere, and
# at the start of the first line (below the menu bar).
IN_EDITOR = (300, 200)
TEXT_START = (4, 32)


def check_cleared(text, within=CLEARED_WITHIN):
    """Copies text with another program (wl-copy) and returns how long the
    copy lived, as the copier's own protocol log times it; fails past
    within (seconds)."""
    took = wl_copy_lifetime(text)
    check(took <= within,
          f"the clipboard held {text!r} for {took * 1000:.0f} ms, more than "
          f"{within * 1000:.0f} ms")
    return took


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


def with_another_window_focused(context, measure):
    """The program up past its name prompt, another program's window
    focused; measure() runs then."""
    session = current()
    program = context.start()
    program.answer_name()
    other = session.start_other_window()

    def other_focused():
        active = session.active_window()
        # mutter's accessibility tree leaves the other window out: there the
        # program's own window no longer being active is what shows it.
        return active != program.main_window and (active is not None or session.kind == "mutter")
    try:
        wait_until("another window to take the focus", other_focused)
        measure()
        check(session.active_window() != program.main_window, "the program took the focus")
    finally:
        processes.end(other)


def emptied_with_another_window_focused(context):
    def measure():
        times = [check_cleared(f"copy {n} with another window focused") for n in range(ROUNDS)]
        print("emptied after " + ", ".join(f"{t * 1000:.0f}" for t in times) + " ms")
    with_another_window_focused(context, measure)


def emptied_at_once_with_another_window_focused(context):
    """The program is told of each copy and empties it then, not at the
    next tick."""
    def measure():
        # The other window's start-up keeps the compositor busy a moment,
        # and the first copy after it takes longer than any after: one copy
        # before the measured ones.
        time.sleep(0.5)
        wl_copy_lifetime("a first copy while another window is focused")
        times = []
        for n in range(AT_ONCE_ROUNDS):
            # A gap of its own each, so that the copies fall anywhere
            # between two ticks: at fixed gaps a program that waited for its
            # tick would find them all at the same point of the period.
            time.sleep(AT_ONCE_GAP + random.uniform(0, AT_ONCE_SPREAD))
            times.append(wl_copy_lifetime(f"copy {n} made while another window is focused"))
        print("copies lived " + ", ".join(f"{t * 1000:.1f}" for t in times) + " ms")
        late = [f"{t * 1000:.1f} ms" for t in times if t > AT_ONCE_WITHIN]
        # A machine loaded past its processors delays the compositor itself
        # by tens of milliseconds: the load is told with the failure.
        load = ", ".join(f"{figure:.1f}" for figure in os.getloadavg())
        check(len(late) <= AT_ONCE_LATE_AT_MOST,
              f"copies lived {', '.join(late)}, more than {AT_ONCE_WITHIN * 1000:.0f} ms "
              f"(at most {AT_ONCE_LATE_AT_MOST} may; load average {load} on "
              f"{len(os.sched_getaffinity(0))} processors)")
    with_another_window_focused(context, measure)


def against_a_program_that_copies_again_at_once(context):
    """A clipboard manager at its most stubborn (an X11 client of
    Xwayland, tools/): the fight goes on, and the program stays under 2 %
    of a core."""
    program = context.start()
    program.answer_name()
    program.start_test("a")
    keeper = processes.start([os.environ["TASTORUN_CLIPBOARD_KEEPER"], str(FIGHT_SECONDS + 1)],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    try:
        check_equal(keeper.stdout.readline().strip(), b"owned", "the keeper's first word")
        time.sleep(0.5)  # the fight settles
        before, started = cpu_seconds(program.pid)[1], time.monotonic()
        time.sleep(FIGHT_SECONDS)
        percent = (cpu_seconds(program.pid)[1] - before) / (time.monotonic() - started) * 100
        words = keeper.stdout.readline().split()
        keeper.wait(10)
    finally:
        processes.end(keeper)
    check(len(words) == 2 and words[0] == b"lost", f"the keeper's last words: {words!r}")
    print(f"the keeper lost the clipboard {int(words[1])} times in {FIGHT_SECONDS + 1:g} s; "
          f"the program used {percent:.2f} % of a core")
    program.check_running("during the fight")
    # The ticks alone take it several times a second.
    check(int(words[1]) >= FIGHT_SECONDS, f"the keeper lost the clipboard only {words[1]} times")
    check(percent < CPU_BOUND_PERCENT,
          f"the program used {percent:.2f} % of a core against the keeper "
          f"(bound {CPU_BOUND_PERCENT} %)")


def a_key_in_the_editor_empties_a_copy(context, environment=None):
    """Where the program may empty the clipboard only with the serial of an
    input event of its own (mutter), a key in the editor gives it one: the
    copy is gone right after."""
    program = context.start(environment)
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
    return program


def without_xwayland_a_key_still_empties_a_copy(context):
    """An X11 display that can't be reached is no error the user sees: the
    clearing before each key carries on."""
    program = a_key_in_the_editor_empties_a_copy(context, {"DISPLAY": ":9999"})
    check(program.error_box_within(1.0, "with Xwayland out of reach") is None,
          "an error box came up with Xwayland out of reach")


def primary_left_alone(context):
    """On mutter another program's primary selection is an X11 program's
    (xclip on Xwayland), beside which the program empties the clipboard:
    wl-copy's own there is refused now and then (its focus, which it takes
    for a moment to set a selection, has moved on), and lost as if taken."""
    program = context.start()
    program.answer_name()
    if current().kind == "mutter":
        owner = XclipHolder("primary", "another program's selection")
    else:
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


# Each case with the session kinds it runs on. On mutter the program
# empties other programs' copies through Xwayland (an X11 client of its
# own, or the program itself on Qt's X11 platform, TASTORUN_QT_PLATFORM);
# as a Wayland client it may set the clipboard only with the serial of its
# own latest input event, which is what a key in the editor gives it. Its
# session has no pointer. KWin takes no keys from the tests at all.
ALL = ("sway", "mutter", "kwin")
CASES = [
    ("comes up and asks the name", asks_the_name, ALL),
    ("typed text arrives (Latin and Cyrillic; Latin on mutter)", typing_arrives, ("sway", "mutter")),
    ("a copy is emptied while the name prompt is up", emptied_while_the_name_prompt_is_up, ALL),
    ("a copy is emptied with the program focused", emptied_with_the_program_focused,
     ("sway", "mutter")),
    ("a copy is emptied with another window focused", emptied_with_another_window_focused,
     ("sway", "mutter")),
    ("a copy is emptied at once with another window focused",
     emptied_at_once_with_another_window_focused, ("sway", "mutter")),
    ("a program that copies again at once costs under 2 % of a core",
     against_a_program_that_copies_again_at_once, ("mutter",)),
    ("a key in the editor empties another program's copy", a_key_in_the_editor_empties_a_copy,
     ("sway", "mutter")),
    ("without Xwayland a key in the editor still empties a copy",
     without_xwayland_a_key_still_empties_a_copy, ("mutter-wayland",)),
    ("another program's primary selection is left alone", primary_left_alone, ("sway", "mutter")),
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


def runs_on(kinds, kind):
    # "mutter-wayland": on mutter with the program on Qt's wayland platform
    # only, where it has an X11 display to lose.
    if kind == "mutter" and os.environ.get("TASTORUN_QT_PLATFORM", "wayland") == "wayland":
        return "mutter" in kinds or "mutter-wayland" in kinds
    return kind in kinds


if __name__ == "__main__":
    kind = session_kind()
    main([(name, case) for name, case, kinds in CASES if runs_on(kinds, kind)])
