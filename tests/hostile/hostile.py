# SPDX-License-Identifier: GPL-3.0-or-later
"""Helpers for the hostile-input tests: they drive the real Tastorun binary
on the X server that with-x-server.sh started, through xdotool, xclip and
libX11 (through ctypes), the way an impatient or careless user would.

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
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

POLL_INTERVAL = 0.05   # seconds between two looks at the screen
WINDOW_TIMEOUT = 20.0  # seconds a window may take to come or go
EXIT_TIMEOUT = 10.0    # seconds the program may take to end when told to
QUIET_PERIOD = 0.8     # seconds a window that must not come is watched for
TYPE_DELAY_MS = 12     # between two typed characters

MAIN_TITLE = "Tastorun"
DEFAULT_NAME = "Иван Петров"
SEPARATOR = "=" * 25

# Titles of every window the program opens besides its main window; an
# error box carries the program's title.
DIALOG_TITLES = ("Name", "Confirm", "Warning", "Save ...", "Настройка")

# Where the menu bar's entries without a shortcut sit, in the main window's
# coordinates (the system's sans-serif at 13 pixels).
MENU_OPTIONS = (96, 10)
MENU_ABOUT = (191, 10)

SANITIZER_MARKERS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")

COUNT_LINE = re.compile(r"Вы написали (\d+) байт за (\d+) сек\.")
RATE_LINE = re.compile(r"Ваш результат: (\d+) \(зн/мин\)")


class Failure(AssertionError):
    """What a case raises when the program does not do what it should."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def check_equal(actual, expected, what):
    if actual != expected:
        raise Failure(f"{what}: expected {expected!r}, got {actual!r}")


def wait_until(description, probe, timeout=WINDOW_TIMEOUT):
    """Calls probe until it returns something true and returns that; fails
    once timeout seconds have passed."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Failure(f"timed out after {timeout:g} s waiting for {description}")
        time.sleep(POLL_INTERVAL)


def cp1251_line(text):
    """text as the report writes it: Windows-1251, each character it cannot
    hold as one '?'."""
    return text.encode("cp1251", errors="replace")


# --- External tools -------------------------------------------------------

def tool(*args, check_status=True, timeout=30):
    result = subprocess.run(list(args), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=timeout)
    if check_status and result.returncode != 0:
        raise Failure(f"{' '.join(args)} failed with status {result.returncode}: "
                      f"{result.stderr.decode(errors='replace').strip()}")
    return result


def xdotool(*args, check_status=True):
    return tool("xdotool", *args, check_status=check_status)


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


def _ere_escape(text):
    return re.sub(r"([.\[\]()*+?{}|^$\\])", r"\\\1", text)


def window_title(window):
    result = xdotool("getwindowname", str(window), check_status=False)
    return result.stdout.decode(errors="replace").rstrip("\n") if result.returncode == 0 else None


def window_pid(window):
    result = xdotool("getwindowpid", str(window), check_status=False)
    return int(result.stdout) if result.returncode == 0 and result.stdout.strip() else None


def active_window():
    result = xdotool("getactivewindow", check_status=False)
    return int(result.stdout) if result.returncode == 0 and result.stdout.strip() else None


def window_mapped(window):
    info = tool("xwininfo", "-id", str(window), check_status=False).stdout.decode()
    return "IsViewable" in info


def screenshot(path):
    """Saves the whole screen as a PNG; reports but never raises on trouble."""
    try:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        tool("import", "-window", "root", path, timeout=30)
        print(f"screenshot: {path}")
    except Exception as error:  # a missing screenshot must not hide the real failure
        print(f"could not take a screenshot {path}: {error}")


# --- The program ----------------------------------------------------------

class Program:
    """One run of the binary with the case's work folder as its current
    folder (the save dialog starts there while "c:" does not exist) and a
    configuration folder of its own, so that nothing of an earlier run
    carries over."""

    def __init__(self, context, index):
        self.context = context
        self.log_path = os.path.join(context.folder, f"program-{index}.log")
        config = os.path.join(context.folder, f"config-{index}")
        os.makedirs(config)
        environment = dict(os.environ)
        for variable in ("QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME", "XDG_CURRENT_DESKTOP"):
            environment.pop(variable, None)
        environment["XDG_CONFIG_HOME"] = config
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen([context.binary], cwd=context.work, env=environment,
                                            stdin=subprocess.DEVNULL, stdout=log,
                                            stderr=subprocess.STDOUT)
        self.pid = self.process.pid
        self.main_window = None
        self.ended_by_test = False

    def running(self):
        return self.process.poll() is None

    def check_running(self, when):
        if self.running():
            return
        status = self.process.returncode
        how = (f"was killed by {signal.Signals(-status).name}" if status < 0
               else f"ended with status {status}")
        raise Failure(f"the program {how} {when}")

    def windows(self, title):
        """This program's mapped windows titled exactly title."""
        result = xdotool("search", "--onlyvisible", "--name", f"^{_ere_escape(title)}$",
                         check_status=False)
        return [w for w in (int(word) for word in result.stdout.split())
                if window_title(w) == title and window_pid(w) == self.pid]

    def dialogs(self):
        """Every mapped window of this program other than the main window,
        as (title, window) pairs."""
        found = [(title, w) for title in DIALOG_TITLES for w in self.windows(title)]
        found += [(MAIN_TITLE, w) for w in self.windows(MAIN_TITLE) if w != self.main_window]
        return found

    def wait_window(self, title, exclude=(), timeout=WINDOW_TIMEOUT):
        def probe():
            self.check_running(f"while a window {title!r} was awaited")
            fresh = [w for w in self.windows(title) if w not in exclude]
            return fresh[0] if fresh else None
        return wait_until(f"a window titled {title!r}", probe, timeout)

    def wait_active(self, window, timeout=WINDOW_TIMEOUT):
        """Waits until window has the keyboard focus, so that keys sent next
        reach it."""
        wait_until(f"window {window} ({window_title(window)!r}) to become active",
                   lambda: active_window() == window, timeout)

    def dialog(self, title, exclude=()):
        """Waits for a window titled title (not one of exclude) to come up and
        take the focus; returns it."""
        window = self.wait_window(title, exclude)
        self.wait_active(window)
        return window

    def wait_gone(self, window, timeout=WINDOW_TIMEOUT):
        title = window_title(window)
        wait_until(f"the window {title!r} to close",
                   lambda: not title or window not in self.windows(title), timeout)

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

    def wait_exit(self, timeout=EXIT_TIMEOUT):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program was still running {timeout:g} s later") from None

    def stop(self):
        if self.running():
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def output(self):
        with open(self.log_path, "rb") as log:
            return log.read().decode(errors="replace")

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
        self.wait_gone(prompt)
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
        self.wait_gone(dialog)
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


class Context:
    """What a case works with: the binary, a temporary folder, the programs
    it started (ended when the case ends).

    folder/tree/a/b/work is the program's current folder, so that a name
    climbing two folders up still lands inside folder/tree; folder/tree/out
    takes the reports saved under a typed path."""

    def __init__(self, binary, screenshots, case_name):
        self.binary = binary
        self.screenshots = screenshots
        self.case_name = case_name
        self.folder = tempfile.mkdtemp(prefix="tastorun-hostile-")
        self.tree = os.path.join(self.folder, "tree")
        self.work = os.path.join(self.tree, "a", "b", "work")
        self.out = os.path.join(self.tree, "out")
        os.makedirs(self.work)
        os.makedirs(self.out)
        self.programs = []

    def start(self):
        program = Program(self, len(self.programs))
        self.programs.append(program)
        return program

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

    def close(self):
        for program in self.programs:
            program.stop()
        shutil.rmtree(self.folder, ignore_errors=True)


def slug(text):
    return re.sub(r"[^A-Za-z0-9]+", "-", text).strip("-").lower()


def main(cases):
    """Runs cases, a list of (name, function taking a Context). Arguments:
    the binary, then the folder for screenshots. Exits 0 only when every case
    passed."""
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} TASTORUN_BINARY SCREENSHOT_FOLDER")
    binary, screenshots = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    check(os.access(binary, os.X_OK), f"no program to test at {binary}")
    check("DISPLAY" in os.environ, "no X server: run this through with-x-server.sh")
    script = os.path.splitext(os.path.basename(sys.argv[0]))[0]
    only = os.environ.get("HOSTILE_CASE")  # for working on one case

    selected = [(name, function) for name, function in cases if not only or only in name]
    check(selected, f"no case matches HOSTILE_CASE={only!r}")
    failed = []
    for name, function in selected:
        started = time.monotonic()
        context = Context(binary, screenshots, name)
        try:
            function(context)
            context.finish()
            print(f"PASS {name} ({time.monotonic() - started:.1f} s)", flush=True)
        except BaseException as error:  # noqa: B902 - report and go on with the next case
            failed.append(name)
            print(f"FAIL {name} ({time.monotonic() - started:.1f} s): {error}", flush=True)
            traceback.print_exc()
            screenshot(os.path.join(screenshots, f"{script}-{slug(name)}.png"))
            for index, program in enumerate(context.programs):
                print(f"--- output of program {index}:\n{program.output()}", flush=True)
            if isinstance(error, KeyboardInterrupt):
                context.close()
                raise
        finally:
            context.close()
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


def wait_for_file(path, timeout=WINDOW_TIMEOUT):
    wait_until(f"the file {path}", lambda: os.path.isfile(path), timeout)


def storm_keys(rng, count, pool):
    """count keys drawn from pool with rng."""
    return [rng.choice(pool) for _ in range(count)]


def seeded_random():
    """A random generator whose seed is printed, so that a failing storm can
    be replayed with HOSTILE_SEED."""
    seed = int(os.environ.get("HOSTILE_SEED", random.SystemRandom().randrange(1 << 30)))
    print(f"random seed {seed} (HOSTILE_SEED={seed} replays it)", flush=True)
    return random.Random(seed)
