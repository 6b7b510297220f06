#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What other programs copy or drag never reaches the editor:

- a copy made elsewhere is emptied as soon as it is made: a paste 10 ms
  later finds nothing, before and during a typing test;
- a program that takes the clipboard straight back each time it loses it
  (as a clipboard manager may) keeps Tastorun under 2% of a core: the
  immediate emptying is paced, and the fight is still on;
- text dragged from another program is refused by the editor, while the
  same drag into another program's editor is taken (the control), and a
  drag within the editor still moves its text.

The other programs are the tests' own: tastorun_clipboard_keeper (in
TASTORUN_CLIPBOARD_KEEPER) and tastorun_drag_source (in TASTORUN_DRAG).

Usage: test_other_programs.py [--session KIND] TASTORUN_BINARY SCREENSHOT_FOLDER,
with tests/ on PYTHONPATH (see tests/harness).
"""

import os
import select
import subprocess
import time

from harness import (Failure, check, check_equal, client_rect, current, hold_selection, key,
                     main, selection_text, type_text, wait_until)
from harness import processes
from harness.processes import cpu_seconds

PASTE_AFTER = 0.010  # seconds from another program's copy to a paste
COPY_ROUNDS = 20
# Between two copies: more than a tick period, since within one period of
# an immediate emptying a further copy is left to the tick.
COPY_GAP = 0.15
FIGHT_SECONDS = 5.0
CPU_BOUND_PERCENT = 2.0
TICK = 0.1           # the program's timer period, seconds
FOREIGN_TEXT = "ЧУЖОЙ-ТЕКСТ"


def helper(variable):
    path = os.environ.get(variable)
    check(path and os.access(path, os.X_OK), f"{variable} names no program: {path!r}")
    return path


def copy_gone_before_paste(context):
    """xclip copies, and a paste 10 ms later (xclip -o) gets nothing: the
    clipboard holds an empty text by then. Half the rounds before Start, half while
    the clock runs; the copies more than a tick period apart."""
    program = context.start()
    program.answer_name()
    late = []
    for round_number in range(COPY_ROUNDS):
        if round_number == COPY_ROUNDS // 2:
            program.start_test("идёт тест")
        text = f"скопировано {round_number}"
        holder = hold_selection("clipboard", text)
        try:
            time.sleep(max(0.0, holder.owned_at + PASTE_AFTER - time.monotonic()))
            pasted = selection_text("clipboard")
            if pasted is not None:
                late.append((round_number, pasted))
            wait_until("the holder to lose the clipboard", lambda: not holder.holding(), timeout=2)
        finally:
            holder.end()
        time.sleep(COPY_GAP)
    check(not late, f"a paste {PASTE_AFTER * 1000:.0f} ms after the copy still got text in "
                    f"{len(late)} of {COPY_ROUNDS} rounds: {late!r}")
    pasted = selection_text("clipboard")
    check(pasted is None, f"a paste at the end got {pasted!r}")
    program.check_running("after the copies")


def clipboard_manager_fight(context):
    """A program that takes the clipboard back the moment it loses it: the
    fight goes on (Tastorun empties it again and again), Tastorun's CPU stays
    under 2% of a core, and it empties the clipboard at most twice a tick
    period (once at once, once at the tick)."""
    program = context.start()
    program.answer_name()
    program.start_test("идёт тест")
    keeper = processes.start([helper("TASTORUN_CLIPBOARD_KEEPER"), str(FIGHT_SECONDS + 1)],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    try:
        check_equal(keeper.stdout.readline().strip(), b"owned", "the keeper's first word")
        # Let the fight settle before measuring.
        time.sleep(0.5)
        (stat_before, sched_before), wall_before = cpu_seconds(program.pid), time.monotonic()
        time.sleep(FIGHT_SECONDS)
        (stat_after, sched_after), wall = cpu_seconds(program.pid), time.monotonic() - wall_before
        words = keeper.stdout.readline().split()
        keeper.wait(10)
    finally:
        processes.end(keeper)
    check(len(words) == 2 and words[0] == b"lost", f"the keeper's last words: {words!r}")
    lost = int(words[1])
    percent = (stat_after - stat_before) / wall * 100
    exact = (sched_after - sched_before) / wall * 100
    print(f"  the keeper lost the clipboard {lost} times in {FIGHT_SECONDS + 1:g} s; "
          f"Tastorun used {exact:.2f}% of a core over {wall:.1f} s (stat: {percent:.1f}%)")
    program.check_running("during the fight")
    for figure in (percent, exact):
        check(figure < CPU_BOUND_PERCENT,
              f"Tastorun used {figure:.2f}% of a core against the keeper "
              f"(bound {CPU_BOUND_PERCENT}%)")
    seconds = FIGHT_SECONDS + 1
    # The ticks alone take it ten times a second.
    check(lost >= seconds / TICK / 2, f"the keeper lost the clipboard only {lost} times")
    # One immediate clearing and one tick per period at most, with room for
    # a period that began before the keeper and one more tick.
    most = 2 * (seconds / TICK + 2)
    check(lost <= most, f"the keeper lost the clipboard {lost} times, more than {most:.0f}")


class DragHelper:
    """One of tastorun_drag_source's windows, moved to a place of its own."""

    def __init__(self, args, title, position):
        self.process = processes.start([helper("TASTORUN_DRAG"), *args],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        session = current()
        self.window = wait_until(f"the {title!r} window", lambda: next(
            (w for w in session.windows(title) if session.window_pid(w) == self.process.pid), None))
        session.xdotool("windowmove", "--sync", str(self.window), *map(str, position))
        wait_until(f"the {title!r} window to move",
                   lambda: (client_rect(self.window).x, client_rect(self.window).y) != (0, 0))

    def line(self, timeout=5.0):
        """The next line it prints, None when none comes within timeout."""
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        return self.process.stdout.readline().decode().rstrip("\n") if ready else None

    def end(self):
        processes.end(self.process)


def drag(from_point, to_point):
    """Presses the left button at from_point (screen coordinates), moves in
    steps to to_point, as a hand would, and lets go."""
    session = current()
    session.xdotool("mousemove", *map(str, from_point))
    session.xdotool("mousedown", "1")
    steps = 12
    for step in range(1, steps + 1):
        x = from_point[0] + (to_point[0] - from_point[0]) * step // steps
        y = from_point[1] + (to_point[1] - from_point[1]) * step // steps
        session.xdotool("mousemove", str(x), str(y))
        time.sleep(0.05)
    time.sleep(0.2)
    session.xdotool("mouseup", "1")


def centre(window):
    rect = client_rect(window)
    return rect.x + rect.width // 2, rect.y + rect.height // 2


def editor_point(program, x, y):
    rect = client_rect(program.main_window)
    return rect.x + x, rect.y + y


def drop_from_another_program(context):
    """The control: a drag from the tests' source into the tests' own
    editor delivers the text, so drags work on this display. The same drag
    into Tastorun's editor is refused and puts nothing into it."""
    source = DragHelper(["source", FOREIGN_TEXT], "Drag source", (900, 40))
    target = DragHelper(["target"], "Drop target", (900, 400))
    try:
        drag(centre(source.window), centre(target.window))
        check_equal(target.line(), f"text: {FOREIGN_TEXT}", "what the control's editor got")
        check_equal(source.line(), "drop accepted", "the control's drag as the source saw it")
        target.end()

        program = context.start()
        program.answer_name("Перетаскивание")
        program.start_test("до")
        drag(centre(source.window), editor_point(program, 300, 200))
        check_equal(source.line(), "drop refused", "the drag into Tastorun as the source saw it")
        program.check_no_new_dialog(what="after the drop")
        current().activate(program.main_window)
        program.wait_active(program.main_window)
        type_text(" после")
        report = program.save_to(context.path("report.txt"))
        report.check_text("до после")
    finally:
        source.end()
        target.end()


def drag_within_the_editor(context):
    """A selection dragged within the editor moves, as in any editor: the
    first line, selected with the keyboard, is dropped after the last."""
    program = context.start()
    program.answer_name("Своё")
    program.start_test("aaaa bbbb")
    key("Return")
    type_text("cccc")
    key("ctrl+Home", "shift+End")
    # The first line sits at the editor's top; below the text is its end.
    drag(editor_point(program, 12, LINE_ONE_Y), editor_point(program, 400, 250))
    report = program.save_to(context.path("report.txt"))
    check(report.text_lines != ["aaaa bbbb", "cccc"],
          f"the drag within the editor changed nothing: {report.text_lines!r}")
    check_equal("".join(report.text_lines).replace(" ", ""), "ccccaaaabbbb",
                "the text once the first line was dragged after the last")


def middle_click_of_own_selection(context):
    """The editor's own selection, which stays the primary selection, is
    pasted by a middle click as in any editor on X11."""
    program = context.start()
    program.answer_name("Своё")
    program.start_test("своё")
    key("shift+Home")
    wait_until("the editor's selection to be the primary selection",
               lambda: selection_text("primary") == "своё")
    key("End")
    current().click(program.main_window, (300, 200), button=2)
    report = program.save_to(context.path("report.txt"))
    report.check_text("своёсвоё")


def own_copy_pasted_at_once(context):
    """The editor's own copy is not emptied as other programs' copies are:
    copied and pasted in one go it doubles the text, unless the tick came
    in between (which a few tries get past). The text is read back from the
    primary selection, which a select-all in the editor sets to it."""
    program = context.start()
    program.answer_name("Своё")
    program.start_test("своё")

    def editor_text():
        key("ctrl+a")
        text = wait_until("the editor's text on the primary selection",
                          lambda: selection_text("primary"))
        key("End")
        return text

    tries = []
    for _ in range(5):
        before = editor_text()
        key("ctrl+a", "ctrl+c", "End", "ctrl+v", delay_ms=1)
        after = editor_text()
        tries.append(after)
        if after == before * 2:
            return
        check_equal(after, before, "the text after a copy and paste that did not double it")
    raise Failure(f"the editor's own copy never got pasted in {len(tries)} tries: {tries!r}")


# Where the first line of the editor's text is, in the main window's own
# coordinates: below the menu bar, half a line into the editor.
LINE_ONE_Y = 34

CASES = [
    ("a copy elsewhere is gone before a paste 10 ms later", copy_gone_before_paste),
    ("a clipboard manager's fight stays cheap", clipboard_manager_fight),
    ("a drop from another program is refused", drop_from_another_program),
    ("a drag within the editor moves its text", drag_within_the_editor),
    ("a middle click pastes the editor's own selection", middle_click_of_own_selection),
    ("the editor's own copy pasted at once", own_copy_pasted_at_once),
]

if __name__ == "__main__":
    main(CASES)
