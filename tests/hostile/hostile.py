# SPDX-License-Identifier: GPL-3.0-or-later
"""Helpers for the hostile-input tests, on top of the end-to-end helpers
(tests/e2e/tastorun_e2e.py): they drive the real Tastorun binary on the X
server that with-x-server.sh started, through xdotool, xclip and libX11
(through ctypes), the way an impatient or careless user would.

A test script lists its cases and calls main(); each case gets a Context
with a temporary folder of its own and fails by raising. On a failure a
screenshot of the screen is saved in the screenshots folder given on the
command line and the program's own output is printed.

Every program started here is asked to end through its menu at the end of
a case when the case leaves it running, so that the sanitizer-built
program's exit checks (leaks) run too; its output must then be free of any
sanitizer report.
"""

import ctypes
import os
import random
import signal
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import tastorun_e2e as e2e  # noqa: E402
# Shared with the end-to-end tests; the test scripts import them from here.
from tastorun_e2e import (COUNT_LINE, DEFAULT_NAME, MAIN_TITLE, POLL_INTERVAL,  # noqa: E402,F401
                          RATE_LINE, SEPARATOR, Failure, active_window, check, check_equal,
                          tool)

# The program may be a sanitized build here: the waits are longer than the
# end-to-end tests' and the characters are typed faster.
WINDOW_TIMEOUT = 20.0  # seconds a window may take to come or go
EXIT_TIMEOUT = 10.0    # seconds the program may take to end when told to
TOOL_TIMEOUT = 30      # seconds an xdotool or xwininfo call made here may take
QUIET_PERIOD = 0.8     # seconds a window that must not come is watched for
TYPE_DELAY_MS = 12     # between two typed characters

# Titles of every window the program opens besides its main window; an
# error box carries the program's title.
DIALOG_TITLES = ("Name", "Confirm", "Warning", "Save ...", "Настройка")

# Where the menu bar's entries without a shortcut sit, in the main window's
# coordinates (the system's sans-serif at 13 pixels).
MENU_OPTIONS = (96, 10)
MENU_ABOUT = (191, 10)

SANITIZER_MARKERS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")


def wait_until(description, probe, timeout=WINDOW_TIMEOUT):
    """The shared wait_until, with this suite's longer default wait."""
    return e2e.wait_until(description, probe, timeout)


def wait_for_file(path, timeout=WINDOW_TIMEOUT):
    e2e.wait_for_file(path, timeout)


def cp1251_line(text):
    """text as the report writes it: Windows-1251, each character it cannot
    hold as one '?'."""
    return text.encode("cp1251", errors="replace")


# --- External tools -------------------------------------------------------

def xdotool(*args, check_status=True):
    return tool("xdotool", *args, check_status=check_status, timeout=TOOL_TIMEOUT)


def key(*keys, delay_ms=40):
    """Presses keys (xdotool names such as "ctrl+s") one after the other in
    the window that has the keyboard focus."""
    xdotool("key", "--delay", str(delay_ms), *keys)


def type_text(text, delay_ms=TYPE_DELAY_MS):
    """Types text into the focused window, character by character. Characters
    that the keyboard map lacks are put on spare keys first: xdotool would
    otherwise bind them for a moment only, and the program may read the key
    after the binding is gone and get nothing."""
    Keyboard.make_typable(text)
    xdotool("type", "--delay", str(delay_ms), "--", text)


def click(window, position, button=1):
    x, y = position
    xdotool("mousemove", "--window", str(window), str(x), str(y), "click", str(button))


class Keyboard:
    """The X server's keyboard map, changed through libX11."""

    _x11 = None
    _mapped = {}  # character -> keycode given to it on this server

    @classmethod
    def _library(cls):
        if cls._x11 is None:
            x11 = ctypes.CDLL("libX11.so.6")
            x11.XOpenDisplay.restype = ctypes.c_void_p
            x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
            x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
            x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                             ctypes.POINTER(ctypes.c_int)]
            x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
            x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                                ctypes.POINTER(ctypes.c_int)]
            x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
            x11.XFree.argtypes = [ctypes.c_void_p]
            x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
            x11.XInternAtom.restype = ctypes.c_ulong
            x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
            x11.XGetSelectionOwner.restype = ctypes.c_ulong
            x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
            cls._x11 = x11
        return cls._x11

    @staticmethod
    def needs_key(character):
        """Whether the US + Russian map lacks the character."""
        code = ord(character)
        ascii_printable = 0x20 <= code < 0x7F
        russian = 0x410 <= code <= 0x44F or code in (0x401, 0x451)
        return not (ascii_printable or russian)

    @staticmethod
    def keysym(character):
        code = ord(character)
        return code if 0xA0 <= code <= 0xFF else 0x01000000 + code

    @classmethod
    def make_typable(cls, text):
        wanted = [c for c in dict.fromkeys(text) if cls.needs_key(c) and c not in cls._mapped]
        if not wanted:
            return
        x11 = cls._library()
        display = x11.XOpenDisplay(None)
        check(display, "cannot open the X display through libX11")
        try:
            low, high = ctypes.c_int(), ctypes.c_int()
            x11.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
            per = ctypes.c_int()
            count = high.value - low.value + 1
            table = x11.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per))
            used = set(cls._mapped.values())
            # Keycode 8 is left alone: some clients take it for "no key".
            spare = [low.value + i for i in range(count)
                     if low.value + i > 8 and low.value + i not in used
                     and not any(table[i * per.value + j] for j in range(per.value))]
            x11.XFree(table)
            check(len(spare) >= len(wanted),
                  f"only {len(spare)} spare keys for the characters {''.join(wanted)!r}")
            for character, keycode in zip(wanted, spare):
                # The same symbol on both levels of both groups (US and Russian).
                symbols = (ctypes.c_ulong * 4)(*[cls.keysym(character)] * 4)
                x11.XChangeKeyboardMapping(display, keycode, 4, symbols, 1)
                cls._mapped[character] = keycode
            x11.XSync(display, 0)
        finally:
            x11.XCloseDisplay(display)
        # Let clients take in the new map before keys arrive on it.
        time.sleep(0.2)

    @classmethod
    def selection_owner(cls, name):
        """The window owning the named selection, 0 for none."""
        x11 = cls._library()
        display = x11.XOpenDisplay(None)
        check(display, "cannot open the X display through libX11")
        try:
            atom = x11.XInternAtom(display, name.encode(), 0)
            return x11.XGetSelectionOwner(display, atom)
        finally:
            x11.XCloseDisplay(display)



def window_mapped(window):
    info = tool("xwininfo", "-id", str(window), check_status=False,
                timeout=TOOL_TIMEOUT).stdout.decode()
    return "IsViewable" in info


# --- The program ----------------------------------------------------------

class Program(e2e.Program):
    """One run of the binary with the case's work folder as its current
    folder (the save dialog starts there while "c:" does not exist) and a
    configuration folder of its own, so that nothing of an earlier run
    carries over."""

    window_timeout = WINDOW_TIMEOUT
    exit_timeout = EXIT_TIMEOUT
    stop_timeout = 5

    def __init__(self, context, index):
        super().__init__(context, index)
        self.ended_by_test = False

    def check_running(self, when):
        """Fails when the program has ended, naming the signal that killed it."""
        if self.running():
            return
        status = self.process.returncode
        how = (f"was killed by {signal.Signals(-status).name}" if status < 0
               else f"ended with status {status}")
        raise Failure(f"the program {how} {when}")

    def dialogs(self):
        """Every mapped window of this program other than the main window,
        as (title, window) pairs."""
        found = [(title, w) for title in DIALOG_TITLES for w in self.windows(title)]
        found += [(MAIN_TITLE, w) for w in self.windows(MAIN_TITLE) if w != self.main_window]
        return found

    def check_no_new_dialog(self, expected, period=QUIET_PERIOD, what="then"):
        """Watches for period seconds that the program stays alive and shows
        exactly the dialogs in expected (a list of windows)."""
        deadline = time.monotonic() + period
        while True:
            self.check_running(what)
            shown = self.dialogs()
            check(sorted(w for _, w in shown) == sorted(expected),
                  f"{what}: the program shows the dialogs {shown}, expected only {expected}")
            if time.monotonic() >= deadline:
                return
            time.sleep(POLL_INTERVAL)

    def back_to_main(self):
        """Waits until no dialog is left and the main window has the focus."""
        wait_until("every dialog to close", lambda: not self.dialogs())
        self.wait_active(self.main_window)

    def check_no_sanitizer_report(self):
        text = self.output()
        for marker in SANITIZER_MARKERS:
            check(marker not in text, f"the program's output has a sanitizer report "
                                      f"({marker!r}):\n{text}")

    # The steps the cases go through.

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
            key("ctrl+a", "BackSpace")
            type_text(name)
        key("Return")
        self.wait_window_gone(prompt)
        self.wait_active(self.main_window)
        return self.main_window

    def start_test(self, text=""):
        """Space on the focused Start button, then text typed into the editor."""
        key("space")
        if text:
            type_text(text)

    def open_from_menu(self, position, title):
        """Clicks a menu bar entry and waits for the dialog it opens."""
        click(self.main_window, position)
        return self.dialog(title)

    def open_save_dialog(self):
        key("ctrl+s")
        return self.dialog("Save ...")

    def save_to(self, path):
        """Ctrl+S, the full path typed over the proposed name, Enter; waits
        for the report and for the main window to be back."""
        dialog = self.open_save_dialog()
        key("ctrl+a")
        type_text(path)
        key("Return")
        self.wait_window_gone(dialog)
        wait_for_file(path)
        self.back_to_main()
        return Report(path)

    def exit_via_menu(self):
        """Ctrl+X, OK, No to saving: the program must end with status 0 and
        without a sanitizer report."""
        self.back_to_main()
        key("ctrl+x")
        leave = self.dialog("Confirm")
        key("Return")
        self.dialog("Confirm", exclude=(leave,))
        key("n")
        self.ended_by_test = True
        check_equal(self.wait_exit(), 0, "exit status after Exit from the menu")
        self.check_no_sanitizer_report()


class Context(e2e.Context):
    """What a case works with: the binary, a temporary folder, the programs
    it started (ended when the case ends).

    folder/tree/a/b/work is the program's current folder, so that a name
    climbing two folders up still lands inside folder/tree; folder/tree/out
    takes the reports saved under a typed path."""

    program_class = Program
    folder_prefix = "tastorun-hostile-"

    def make_work_folder(self):
        self.tree = os.path.join(self.folder, "tree")
        work = os.path.join(self.tree, "a", "b", "work")
        self.out = os.path.join(self.tree, "out")
        os.makedirs(work)
        os.makedirs(self.out)
        return work

    def files(self):
        """Every file under the tree, as paths relative to it."""
        found = set()
        for folder, _, names in os.walk(self.tree):
            for name in names:
                found.add(os.path.relpath(os.path.join(folder, name), self.tree))
        return found

    def finish(self):
        """Ends the programs the case left running through the menu, checking
        their exit; fails on the first that does not end cleanly."""
        for program in self.programs:
            if program.running():
                program.exit_via_menu()
            elif not program.ended_by_test:
                program.check_no_sanitizer_report()


def main(cases):
    """Runs cases, a list of (name, function taking a Context), as the
    shared run_cases does; HOSTILE_CASE picks cases by name. Exits 0 only
    when every case passed."""
    selected, failed = e2e.run_cases(cases, Context, case_variable="HOSTILE_CASE",
                                     failure_suffix="")
    print(f"{len(selected) - len(failed)} passed, {len(failed)} failed")
    if failed:
        print(f"failed: {', '.join(failed)}")
        sys.exit(1)


# --- The result report ----------------------------------------------------

class Report:
    """A result report taken apart: Windows-1251 lines ending CR LF, the name
    with a colon, a separator, the text, a separator, the count and time,
    the rate."""

    def __init__(self, path):
        with open(path, "rb") as file:
            self.raw = file.read()
        check(self.raw.endswith(b"\r\n"), f"{path} does not end with CR LF: {self.raw!r}")
        lines = self.raw[:-2].split(b"\r\n")
        for line in lines:
            check(b"\r" not in line and b"\n" not in line,
                  f"{path} has a line break other than CR LF: {self.raw!r}")
        check(len(lines) >= 6, f"{path} has fewer than six lines: {lines!r}")
        self.first_line = lines[0]
        text = [line.decode("cp1251") for line in lines[1:]]
        check_equal(text[0], SEPARATOR, f"{path}: second line")
        check_equal(text[-3], SEPARATOR, f"{path}: line after the text")
        self.text_lines = text[1:-3]
        count = COUNT_LINE.fullmatch(text[-2])
        check(count is not None, f"{path}: count line {text[-2]!r} is not in the expected form")
        check(RATE_LINE.fullmatch(text[-1]) is not None,
              f"{path}: rate line {text[-1]!r} is not in the expected form")
        self.count = int(count.group(1))
        self.seconds = int(count.group(2))

    def check_name(self, name):
        check_equal(self.first_line, cp1251_line(name) + b":", "the report's first line")

    def check_text(self, text):
        """The text lines must be text's lines as Windows-1251 holds them."""
        expected = [cp1251_line(line).decode("cp1251") for line in text.split("\n")]
        check_equal(self.text_lines, expected, "the report's text")



def storm_keys(rng, count, pool):
    """count keys drawn from pool with rng."""
    return [rng.choice(pool) for _ in range(count)]


def seeded_random():
    """A random generator whose seed is printed, so that a failing storm can
    be replayed with HOSTILE_SEED."""
    seed = int(os.environ.get("HOSTILE_SEED", random.SystemRandom().randrange(1 << 30)))
    print(f"random seed {seed} (HOSTILE_SEED={seed} replays it)", flush=True)
    return random.Random(seed)
