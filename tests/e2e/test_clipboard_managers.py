#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The clipboard stays empty beside the clipboard managers desktops run, and
the fight with one costs next to nothing. Each case is one manager, a
Debian package started as a user's session starts it, on a D-Bus session of
its own with a fresh home; on X11 (x11) and on sway (clipman):

- the control, before Tastorun starts: a copy from another program (xclip,
  wl-copy)
  is taken in by the manager and pasted by Ctrl+V into another program's
  field (tastorun_drag_source's editor, in TASTORUN_DRAG); meanwhile the
  CPU of the manager and the display server is measured over 10 s;
- with Tastorun running, in each of 10 rounds a copy is gone within 300 ms
  and, once a manager that takes copies over has done so and lost it
  again, stays gone; Ctrl+V then pastes nothing, in turn into that field
  and into the editor (whose text, saved at the end, is only what was
  typed);
- over 10 s the CPU of Tastorun, the manager and the display server
  together is under 1 % of a core above that of the two alone;
- once Tastorun has ended it no longer owns the clipboard.

Managers that put their last copy back whenever the clipboard has no owner
(diodon, GPaste, Klipper) are the point: an empty clipboard there is only
kept as an owner offering an empty text.

Usage: test_clipboard_managers.py [--session KIND] TASTORUN_BINARY
SCREENSHOT_FOLDER, with tests/ on PYTHONPATH (see tests/harness);
TASTORUN_CASE=NAME runs one manager.
"""

import os
import subprocess
import sys
import time

from harness import (check, check_equal, current, hold_selection, key, main, selection_text,
                     tool, wait_until)
from harness import processes
from harness.clipboard_managers import (MANAGER_READS, MANAGER_START, MANAGERS, Manager,
                                        cpu_percent, server_pid)

ROUNDS = 10
GONE_WITHIN = 0.3         # seconds from a copy to an empty clipboard
# A manager that serves each copy itself (clipman, diodon) takes it over
# once, a moment after it was emptied, and the next tick empties that; a
# clipboard empty for longer than two ticks has settled, and Ctrl+V is
# pressed then.
STAYS_EMPTY = 0.25
SETTLES_WITHIN = 1.5
CPU_SECONDS = 10.0
CPU_BOUND_PERCENT = 1.0   # of a core, above the managers' and the server's own
# How long a paste into the field is given to show.
PASTE_SHOWS_WITHIN = 0.5

def helper(variable):
    path = os.environ.get(variable)
    check(path and os.access(path, os.X_OK), f"{variable} names no program: {path!r}")
    return path


class Field:
    """The editor of another program, tastorun_drag_source's "Drop target",
    which prints its text whenever it changes."""

    def __init__(self):
        self.buffer = b""
        session = current()
        platform = {"QT_QPA_PLATFORM": "wayland"} if session.kind == "sway" else {}
        self.process = processes.start([helper("TASTORUN_DRAG"), "target"],
                                        env={**os.environ, **platform},
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        os.set_blocking(self.process.stdout.fileno(), False)
        self.window = wait_until("the field's window", lambda: next(
            (w for w in session.windows("Drop target") if session.window_pid(w) == self.process.pid),
            None))
        if session.kind != "sway":  # where sway tiles it
            session.xdotool("windowmove", "--sync", str(self.window), "900", "500")

    def paste(self):
        """Ctrl+V in the field; returns the text it then holds, None when it
        did not change within a moment."""
        session = current()
        session.activate(self.window)
        wait_until("the field to have the focus", lambda: session.active_window() == self.window)
        key("ctrl+v")
        deadline = time.monotonic() + PASTE_SHOWS_WITHIN
        while time.monotonic() < deadline:
            check(self.process.poll() is None,
                  f"the field's program ended on Ctrl+V (status {self.process.returncode})")
            self.buffer += self.process.stdout.read() or b""
            if b"\n" in self.buffer:
                line, _, self.buffer = self.buffer.partition(b"\n")
                return line.decode().removeprefix("text: ")
            time.sleep(0.02)
        return None

    def clear(self):
        key("ctrl+a", "BackSpace")
        deadline = time.monotonic() + PASTE_SHOWS_WITHIN
        while time.monotonic() < deadline and b"\n" not in self.buffer:
            self.buffer += self.process.stdout.read() or b""
            time.sleep(0.02)
        self.buffer = b""

    def end(self):
        processes.end(self.process)


def clipboard_bytes():
    """What a paste elsewhere gets: the text bytes, None when nobody owns
    the clipboard or the owner offers no text."""
    if current().kind == "sway":
        command = ["wl-paste", "--no-newline", "--type", "text/plain;charset=utf-8"]
    else:
        command = ["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"]
    result = tool(*command, check_status=False, timeout=5)
    return result.stdout if result.returncode == 0 else None


def owner_description():
    """Who owns the clipboard, as far as the session can tell."""
    session = current()
    if session.kind == "sway":
        return "owner unknown on Wayland"
    owner = session.selection_owner("clipboard")
    if not owner:
        return "no owner"
    found = tool("xprop", "-id", str(owner), "WM_CLASS", "_NET_WM_PID", "WM_NAME", check_status=False)
    return f"owner {owner:#x}: {' '.join(found.stdout.decode(errors='replace').split())}"


def stays_empty(copied_at):
    """Whether the clipboard is empty for STAYS_EMPTY on end before
    SETTLES_WITHIN of the copy is over."""
    empty_since = None
    while time.monotonic() - copied_at < SETTLES_WITHIN:
        now = time.monotonic()
        if clipboard_bytes():
            empty_since = None
        elif empty_since is None:
            empty_since = now
        elif now - empty_since >= STAYS_EMPTY:
            return True
        time.sleep(0.02)
    return False


def beside(name, argv, variables):
    def case(context):
        field = Field()
        manager = Manager(name, argv, variables, context.folder)
        try:
            run_beside(context, manager, field)
        finally:
            manager.end()
            field.end()
    return case


def run_beside(context, manager, field):
    time.sleep(MANAGER_START)
    manager.check_running("at start")
    # The copy stays with its program (or the manager, where it takes
    # copies over) until Tastorun takes the clipboard.
    first_copier = hold_selection("clipboard", "до программы")
    time.sleep(MANAGER_READS)
    # The control: the copy reaches another program's field.
    before = field.paste()
    held = selection_text("clipboard")
    field.clear()
    server = server_pid()
    alone = cpu_percent([*manager.pids(), server], CPU_SECONDS)

    program = context.start()
    program.answer_name()
    first_copier.end()
    program.start_test("набрано")
    failures = []
    for round_number in range(ROUNDS):
        text = f"копия {round_number}"
        copier = hold_selection("clipboard", text)
        gone_at = None
        while time.monotonic() - copier.owned_at < GONE_WITHIN:
            if not clipboard_bytes():
                gone_at = time.monotonic()
                break
            time.sleep(0.01)
        copier.end()
        if gone_at is None:
            failures.append(f"round {round_number}: {text!r} still on the clipboard after "
                            f"{GONE_WITHIN * 1000:.0f} ms")
            continue
        if not stays_empty(copier.owned_at):
            failures.append(f"round {round_number}: the clipboard did not stay empty within "
                            f"{SETTLES_WITHIN:g} s of the copy")
            continue
        if round_number % 2 == 0:
            pasted = field.paste()
            if pasted:
                failures.append(f"round {round_number}: Ctrl+V in another program pasted {pasted!r}")
                field.clear()
        else:
            current().activate(program.main_window)
            program.wait_active(program.main_window)
            key("ctrl+v")
    current().activate(program.main_window)
    program.wait_active(program.main_window)
    manager.check_running("beside Tastorun")
    check(program.running(), "Tastorun ended")
    together = cpu_percent([program.pid, *manager.pids(), server], CPU_SECONDS)
    # The window that keeps the clipboard empty, where the session can tell.
    kept_by = current().selection_owner("clipboard") if current().kind != "sway" else None
    print(f"  {manager.name}: before Tastorun the field got {before!r} (clipboard {held!r}); "
          f"CPU of {manager.name} + display server {alone:.2f} % alone, "
          f"+ Tastorun {together:.2f} % (bound {alone + CPU_BOUND_PERCENT:.2f} %)")
    report = program.save_to(context.path("report.txt"))
    report.check_text("набрано")
    if current().kind == "sway":
        # Its questions on leaving don't take sway's focus beside another
        # window here: the program is ended instead.
        program.stop()
    else:
        program.exit_via_menu()

    check_equal(before, "до программы", "what Ctrl+V pasted into another program before Tastorun")
    check(not failures, "; ".join(failures))
    check(together < alone + CPU_BOUND_PERCENT,
          f"beside {manager.name} Tastorun, the manager and the display server used {together:.2f} % of "
          f"a core, {together - alone:.2f} % more than without Tastorun")
    # Tastorun gave the clipboard up when it ended: its window no longer
    # owns it. A manager may then put back what it last saw, which for
    # Klipper is now and then the empty text itself, served by Klipper.
    time.sleep(MANAGER_READS)
    if kept_by is not None:
        check(current().selection_owner("clipboard") != kept_by,
              "Tastorun's window still owns the clipboard after it ended")
    left = clipboard_bytes()
    print(f"  after Tastorun: clipboard {left.decode(errors='replace') if left is not None else None!r}"
          f" ({owner_description()})")


def session_kind():
    arguments = sys.argv[1:]
    if "--session" in arguments[:-1]:
        return arguments[arguments.index("--session") + 1]
    return os.environ.get("TASTORUN_SESSION", "x11")


if __name__ == "__main__":
    main([(name, beside(name, argv, variables))
          for name, argv, variables in MANAGERS[session_kind()]])
