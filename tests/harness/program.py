# SPDX-License-Identifier: GPL-3.0-or-later
"""The program driver: one run of the binary on the session, its windows
awaited by title with one timeout policy, its output kept, its exit checked;
and the steps every scenario goes through (the name prompt, saving, leaving).
"""

import os
import signal
import subprocess
import tempfile
import time

from . import processes
from .checks import (EXIT_TIMEOUT, POLL_INTERVAL, QUIET_PERIOD, STOP_TIMEOUT, WINDOW_TIMEOUT,
                     Failure, check, check_equal, wait_until)
from .report import Report

MAIN_TITLE = "Tastorun"
DEFAULT_NAME = "Иван Петров"
# Titles of every window the program opens besides its main window; an
# error box carries the program's title. Qt's file dialog asks "Delete"
# before it deletes a file chosen in its list.
DIALOG_TITLES = ("Name", "Confirm", "Warning", "Save ...", "Настройка", "Delete")
SANITIZER_MARKERS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")

# Where the menu bar's entries without a shortcut sit, in the main window's
# coordinates (the system's sans-serif at 13 pixels).
MENU_OPTIONS = (96, 10)
MENU_ABOUT = (191, 10)


def wait_for_file(path, timeout=WINDOW_TIMEOUT):
    wait_until(f"the file {path}", lambda: os.path.isfile(path), timeout)


class Program:
    """One run of the binary on the current session, in the case's work
    folder as its current folder, with a configuration folder of its own so
    that nothing of an earlier run (such as the file dialog's last folder)
    carries over. Standard output and error go to one log (output())."""

    def __init__(self, context, index, environment=None):
        self.context = context
        self.session = context.session
        self.log_path = os.path.join(context.folder, f"program-{index}.log")
        config = os.path.join(context.folder, f"config-{index}")
        os.makedirs(config)
        self.session.prepare_case_folder(context.folder)
        variables = dict(os.environ)
        changes = dict(self.session.program_environment())
        changes["XDG_CONFIG_HOME"] = config
        changes.update(environment or {})
        for name, value in changes.items():
            if value is None:
                variables.pop(name, None)
            else:
                variables[name] = str(value)
        with open(self.log_path, "wb") as log:
            argv, variables = self.session.program_command(context.binary, variables)
            self.process = processes.start(argv, cwd=context.work, env=variables,
                                           stdout=log, stderr=subprocess.STDOUT)
        self.pid = self.process.pid
        self.main_window = None
        self.ended_by_test = False

    # --- The process ------------------------------------------------------

    def running(self):
        return self.process.poll() is None

    def check_running(self, when):
        """Fails when the program has ended, naming the signal that killed it;
        when says at what point."""
        if self.running():
            return
        status = self.process.returncode
        how = (f"was killed by {signal.Signals(-status).name}" if status < 0
               else f"ended with status {status}")
        raise Failure(f"the program {how} {when}")

    def wait_exit(self, timeout=EXIT_TIMEOUT, no_window=None):
        """Waits for the program to end and returns its exit status; with
        no_window, fails should a window of that title come up meanwhile."""
        deadline = time.monotonic() + timeout
        while self.running():
            check(no_window is None or not self.windows(no_window),
                  f"a window {no_window!r} came up")
            check(time.monotonic() < deadline,
                  f"the program was still running {timeout:g} s later")
            time.sleep(POLL_INTERVAL)
        return self.process.returncode

    def stop(self):
        processes.end(self.process, STOP_TIMEOUT)

    def output(self):
        with open(self.log_path, "rb") as log:
            return log.read().decode(errors="replace")

    def check_no_sanitizer_report(self):
        text = self.output()
        for marker in SANITIZER_MARKERS:
            check(marker not in text, f"the program's output has a sanitizer report "
                                      f"({marker!r}):\n{text}")

    # --- Its windows ------------------------------------------------------

    def all_windows(self):
        """All of this program's mapped windows, whatever their titles."""
        return [w for w in self.session.windows() if self.session.window_pid(w) == self.pid]

    def windows(self, title):
        """This program's mapped windows titled exactly title."""
        return [w for w in self.session.windows(title) if self.session.window_pid(w) == self.pid]

    def wait_window(self, title, exclude=(), timeout=WINDOW_TIMEOUT):
        """Waits for a window of this program titled title that is not one of
        exclude, and returns it."""
        def probe():
            self.check_running(f"while a window {title!r} was awaited")
            fresh = [w for w in self.windows(title) if w not in exclude]
            return fresh[0] if fresh else None
        return wait_until(f"a window titled {title!r}", probe, timeout)

    def wait_active(self, window, timeout=WINDOW_TIMEOUT):
        """Waits until window has the keyboard focus, so that keys sent next
        reach it."""
        wait_until(f"window {window} ({self.session.window_title(window)!r}) to become active",
                   lambda: self.session.active_window() == window, timeout)

    def dialog(self, title, exclude=()):
        """Waits for a window titled title (not one of exclude) to come up and
        take the focus; returns it."""
        window = self.wait_window(title, exclude)
        self.wait_active(window)
        return window

    def wait_window_gone(self, window, timeout=WINDOW_TIMEOUT):
        title = self.session.window_title(window)
        wait_until(f"the window {title!r} to close",
                   lambda: window not in self.windows(title) if title else True, timeout)

    def error_box(self):
        """Waits for an error box: a window titled like the main window, but
        another one; returns it once it has the focus."""
        return self.dialog(MAIN_TITLE, exclude=(self.main_window,))

    def error_box_within(self, period=QUIET_PERIOD, what="then"):
        """Watches for period seconds whether an error box comes up, the
        program staying alive; returns it once it has the focus, or None."""
        deadline = time.monotonic() + period
        while True:
            self.check_running(what)
            boxes = [w for w in self.windows(MAIN_TITLE) if w != self.main_window]
            if boxes:
                self.wait_active(boxes[0])
                return boxes[0]
            if time.monotonic() >= deadline:
                return None
            time.sleep(POLL_INTERVAL)

    def close_error_box(self, box):
        """Enter on the error box; the program must go on, its main window
        active again."""
        self.session.key("Return")
        self.wait_window_gone(box)
        self.check_running("after the error box")
        self.wait_active(self.main_window)

    def dialogs(self):
        """Every mapped window of this program other than the main window,
        as (title, window) pairs."""
        found = [(title, w) for title in DIALOG_TITLES for w in self.windows(title)]
        found += [(MAIN_TITLE, w) for w in self.windows(MAIN_TITLE) if w != self.main_window]
        return found

    def check_no_new_dialog(self, expected=(), period=QUIET_PERIOD, what="then"):
        """Watches for period seconds that the program stays alive and shows
        exactly the dialogs in expected (a list of windows)."""
        deadline = time.monotonic() + period
        while True:
            self.check_running(what)
            shown = self.dialogs()
            check(sorted(w for _, w in shown) == sorted(expected),
                  f"{what}: the program shows the dialogs {shown}, expected only "
                  f"{list(expected)}")
            if time.monotonic() >= deadline:
                return
            time.sleep(POLL_INTERVAL)

    def back_to_main(self):
        """Waits until no dialog is left and the main window has the focus."""
        wait_until("every dialog to close", lambda: not self.dialogs())
        self.wait_active(self.main_window)

    # --- The steps every scenario goes through ----------------------------

    def name_prompt(self):
        """Waits for the name prompt to have the focus; notes the main window,
        which is already up behind it. Returns the prompt."""
        prompt = self.dialog("Name")
        self.main_window = self.wait_window(MAIN_TITLE)
        return prompt

    def answer_name(self, name=None):
        """Waits for the name prompt, types name over the proposed one (or
        keeps it when name is None), confirms with Enter and waits until the
        main window has the focus. Returns the main window."""
        prompt = self.name_prompt()
        if name is not None:
            self.session.key("ctrl+a", "BackSpace")
            self.session.type_text(name)
        self.session.key("Return")
        self.wait_window_gone(prompt)
        self.wait_active(self.main_window)
        return self.main_window

    def start_test(self, text=""):
        """Space on the focused Start button, then text typed into the editor."""
        self.session.key("space")
        if text:
            self.session.type_text(text)

    def open_from_menu(self, position, title):
        """Clicks a menu bar entry and waits for the dialog it opens."""
        self.session.click(self.main_window, position)
        return self.dialog(title)

    def open_save_dialog(self):
        self.session.key("ctrl+s")
        return self.dialog("Save ...")

    def save_as(self, path):
        """Ctrl+S, then path typed over the proposed file name and Enter.
        Returns the save dialog's window."""
        dialog = self.open_save_dialog()
        self.session.key("ctrl+a")
        self.session.type_text(self.session.dialog_path(path))
        self.session.key("Return")
        return dialog

    def save_to(self, path):
        """save_as(path), then waits for the report and for the main window
        to be back; returns the Report."""
        dialog = self.save_as(path)
        self.wait_window_gone(dialog)
        wait_for_file(path)
        self.back_to_main()
        return Report(path)

    def ask_new(self):
        """Ctrl+N and Yes to starting over; returns the question that
        follows, whether to save the text, once it has the focus."""
        self.session.key("ctrl+n")
        first = self.dialog("Confirm")
        self.session.key("y")
        return self.dialog("Confirm", exclude=(first,))

    def new_without_saving(self):
        """Ctrl+N, Yes, No to saving: back at the main window for a new test."""
        self.ask_new()
        self.session.key("n")
        self.back_to_main()

    def exit_via_menu(self):
        """Ctrl+X, OK, No to saving: the program must end with status 0 and
        without a sanitizer report."""
        self.back_to_main()
        self.session.key("ctrl+x")
        leave = self.dialog("Confirm")
        self.session.key("Return")
        self.dialog("Confirm", exclude=(leave,))
        self.session.key("n")
        self.ended_by_test = True
        check_equal(self.wait_exit(), 0, "exit status after Exit from the menu")
        self.check_no_sanitizer_report()


class Context:
    """What a case works with: the binary, the session, a temporary folder,
    the programs it started (ended when the case ends). A suite may subclass
    it for another work folder layout (make_work_folder) or for checks at
    the end of every case (finish)."""

    program_class = Program

    def __init__(self, session, binary, screenshots, case_name):
        self.session = session
        self.binary = binary
        self.screenshots = screenshots
        self.case_name = case_name
        self.folder = tempfile.mkdtemp(prefix="tastorun-case-")
        processes.remove_later(self.folder)
        self.work = self.make_work_folder()
        self.programs = []

    def make_work_folder(self):
        """Makes and returns the program's current folder, holding only what
        the case puts there."""
        work = os.path.join(self.folder, "work")
        os.makedirs(work)
        return work

    def start(self, environment=None):
        """Starts the program; environment: variables to set (None: to
        remove) for this run."""
        program = self.program_class(self, len(self.programs), environment)
        self.programs.append(program)
        return program

    def path(self, *parts):
        return os.path.join(self.work, *parts)

    def screenshot(self, name, rect=None):
        """Saves the screen (or rect of it) as name in the screenshots folder;
        reports but never raises on trouble. Returns the path, or None."""
        path = os.path.join(self.screenshots, name)
        try:
            self.session.screenshot(path, rect)
            print(f"screenshot: {path}")
            return path
        except Exception as error:  # a missing screenshot must not hide the real failure
            print(f"could not take a screenshot {path}: {error}")
            return None

    def finish(self):
        """Runs after a case's function has returned, as part of the case."""

    def close(self):
        for program in self.programs:
            program.stop()
        processes.remove_now(self.folder)
