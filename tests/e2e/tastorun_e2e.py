# SPDX-License-Identifier: GPL-3.0-or-later
"""Helpers for the end-to-end tests: they drive the real Tastorun binary on
the X server that with-x-server.sh started, through xdotool, xclip, xwininfo
and ImageMagick's import, as a user at the keyboard would.

A test script lists its cases and calls main(); each case gets a Context with
a temporary folder of its own, starts the program through it, and fails by
raising. On a failure a screenshot of the whole screen is saved next to the
others in the screenshots folder given on the command line, and the
program's own output is printed.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

POLL_INTERVAL = 0.05   # seconds between two looks at the screen
DEFAULT_TIMEOUT = 15.0  # seconds a window may take to come or go
EXIT_TIMEOUT = 5.0     # seconds the program may take to end when told to
TYPE_DELAY_MS = 40     # between two typed characters

MAIN_TITLE = "Tastorun"
DEFAULT_NAME = "Иван Петров"
SEPARATOR = "=" * 25
MAIN_WINDOW_POSITION = (230, 155)  # the outer frame's top left corner

COUNT_LINE = re.compile(r"Вы написали (\d+) байт за (\d+) сек\.")
RATE_LINE = re.compile(r"Ваш результат: (\d+) \(зн/мин\)")


class Failure(AssertionError):
    """What a case raises when the program does not do what it should."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def check_equal(actual, expected, what):
    if actual != expected:
        if isinstance(actual, bytes) and isinstance(expected, bytes):
            # Report bytes are shown as the text they stand for.
            actual = actual.decode("cp1251", errors="backslashreplace")
            expected = expected.decode("cp1251", errors="backslashreplace")
        raise Failure(f"{what}: expected {expected!r}, got {actual!r}")


def wait_until(description, probe, timeout=DEFAULT_TIMEOUT, interval=POLL_INTERVAL):
    """Calls probe every interval seconds until it returns something true and
    returns that; fails once timeout seconds have passed."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Failure(f"timed out after {timeout:g} s waiting for {description}")
        time.sleep(interval)


# --- External tools -------------------------------------------------------

def tool(*args, check_status=True, timeout=20, input_bytes=None):
    """Runs a command line tool and returns its CompletedProcess (bytes)."""
    result = subprocess.run(list(args), input=input_bytes,
                            stdin=None if input_bytes is not None else subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    if check_status and result.returncode != 0:
        raise Failure(f"{' '.join(args)} failed with status {result.returncode}: "
                      f"{result.stderr.decode(errors='replace').strip()}")
    return result


def xdotool(*args, check_status=True):
    return tool("xdotool", *args, check_status=check_status)


def key(*keys):
    """Presses keys (xdotool names, e.g. "ctrl+s", "Return") one after the
    other; they go to the window that has the keyboard focus."""
    xdotool("key", "--delay", "50", *keys)


def type_text(text):
    """Types text character by character into the focused window."""
    xdotool("type", "--delay", str(TYPE_DELAY_MS), "--", text)


def _ere_escape(text):
    return re.sub(r"([.\[\]()*+?{}|^$\\])", r"\\\1", text)


def visible_windows(title):
    """The mapped windows titled exactly title, of any program."""
    result = xdotool("search", "--onlyvisible", "--name", f"^{_ere_escape(title)}$",
                     check_status=False)
    ids = [int(word) for word in result.stdout.split()]
    return [w for w in ids if window_title(w) == title]


def window_title(window):
    result = xdotool("getwindowname", str(window), check_status=False)
    return result.stdout.decode(errors="replace").rstrip("\n") if result.returncode == 0 else None


def window_pid(window):
    result = xdotool("getwindowpid", str(window), check_status=False)
    return int(result.stdout) if result.returncode == 0 and result.stdout.strip() else None


def active_window():
    result = xdotool("getactivewindow", check_status=False)
    return int(result.stdout) if result.returncode == 0 and result.stdout.strip() else None


def root_property(name):
    return tool("xprop", "-root", name).stdout.decode()


def stacking_order():
    """The managed windows from bottom to top, as the window manager says."""
    text = root_property("_NET_CLIENT_LIST_STACKING")
    return [int(word, 16) for word in re.findall(r"0x[0-9a-fA-F]+", text)]


def window_property(window, name):
    return tool("xprop", "-id", str(window), name).stdout.decode()


def transient_for(window):
    match = re.search(r"window id # (0x[0-9a-fA-F]+)", window_property(window, "WM_TRANSIENT_FOR"))
    return int(match.group(1), 16) if match else None


def frame_position(window):
    """The top left corner of the window's outer frame on the screen."""
    info = tool("xwininfo", "-id", str(window)).stdout.decode()
    x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    extents = re.search(r"= (\d+), (\d+), (\d+), (\d+)",
                        window_property(window, "_NET_FRAME_EXTENTS"))
    left, top = (int(extents.group(1)), int(extents.group(3))) if extents else (0, 0)
    return x - left, y - top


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
    """One run of the binary, in the case's temporary folder as its current
    folder, with a configuration folder of its own so that nothing of an
    earlier run (such as the file dialog's last folder) carries over.

    The class attributes are the waits a method falls back on when it is
    given no timeout; a suite with a slower program (a sanitized build) may
    raise them in a subclass."""

    window_timeout = DEFAULT_TIMEOUT  # seconds a window may take to come or go
    exit_timeout = EXIT_TIMEOUT       # seconds the program may take to end when told to
    stop_timeout = 3                  # seconds from terminate to kill at the end of a case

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

    def running(self):
        return self.process.poll() is None

    def check_running(self, when):
        """Fails when the program has ended; when says at what point."""
        check(self.running(), f"the program ended (status {self.process.returncode}) {when}")

    def all_windows(self):
        """All of this program's mapped windows, whatever their titles."""
        result = xdotool("search", "--onlyvisible", "--name", "", check_status=False)
        return [w for w in (int(word) for word in result.stdout.split())
                if window_pid(w) == self.pid]

    def windows(self, title):
        """This program's mapped windows titled exactly title."""
        return [w for w in visible_windows(title) if window_pid(w) == self.pid]

    def wait_window(self, title, exclude=(), timeout=None):
        """Waits for a window of this program titled title that is not one of
        exclude, and returns it."""
        def probe():
            self.check_running(f"while a window {title!r} was awaited")
            fresh = [w for w in self.windows(title) if w not in exclude]
            return fresh[0] if fresh else None
        return wait_until(f"a window titled {title!r}", probe,
                          self.window_timeout if timeout is None else timeout)

    def dialog(self, title, exclude=()):
        """Waits for a window titled title (not one of exclude) to come up and
        take the focus; returns it."""
        window = self.wait_window(title, exclude)
        self.wait_active(window)
        return window

    def wait_window_gone(self, window, timeout=None):
        title = window_title(window)
        wait_until(f"the window {title!r} to close",
                   lambda: window not in self.windows(title) if title else True,
                   self.window_timeout if timeout is None else timeout)

    def wait_active(self, window, timeout=None):
        """Waits until window has the keyboard focus, so that keys sent next
        reach it."""
        wait_until(f"window {window} ({window_title(window)!r}) to become active",
                   lambda: active_window() == window,
                   self.window_timeout if timeout is None else timeout)

    def wait_exit(self, timeout=None):
        timeout = self.exit_timeout if timeout is None else timeout
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program was still running {timeout:g} s later") from None

    def stop(self):
        if self.running():
            self.process.terminate()
            try:
                self.process.wait(self.stop_timeout)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def output(self):
        with open(self.log_path, "rb") as log:
            return log.read().decode(errors="replace")

    # The steps every scenario goes through.

    def answer_name(self, name=None):
        """Waits for the name prompt, types name over the proposed one (or
        keeps it when name is None), confirms with Enter and waits until the
        main window has the focus again. Returns the main window."""
        prompt = self.wait_window("Name")
        self.wait_active(prompt)
        if name is not None:
            key("ctrl+a")
            type_text(name)
        key("Return")
        self.wait_window_gone(prompt)
        self.main_window = self.wait_window(MAIN_TITLE)
        self.wait_active(self.main_window)
        return self.main_window

    def save_as(self, path):
        """Ctrl+S, then the path typed into the save dialog's file name field
        and Enter. Returns the dialog's window."""
        key("ctrl+s")
        dialog = self.wait_window("Save ...")
        self.wait_active(dialog)
        key("ctrl+a")
        type_text(path)
        key("Return")
        return dialog


class Context:
    """What a case works with: the binary, a temporary folder, the programs
    it started (ended when the case ends). A suite of its own subclasses it
    with its own program_class, folder_prefix, work folder layout and
    finish()."""

    program_class = Program
    folder_prefix = "tastorun-e2e-"

    def __init__(self, binary, screenshots, case_name):
        self.binary = binary
        self.screenshots = screenshots
        self.case_name = case_name
        self.folder = tempfile.mkdtemp(prefix=self.folder_prefix)
        self.work = self.make_work_folder()
        self.programs = []

    def make_work_folder(self):
        """Makes and returns the program's current folder, holding only what
        the case puts there."""
        work = os.path.join(self.folder, "work")
        os.makedirs(work)
        return work

    def start(self):
        program = self.program_class(self, len(self.programs))
        self.programs.append(program)
        return program

    def path(self, *parts):
        return os.path.join(self.work, *parts)

    def screenshot(self, name):
        screenshot(os.path.join(self.screenshots, name))

    def finish(self):
        """Runs after a case's function has returned, as part of the case:
        nothing here."""

    def close(self):
        for program in self.programs:
            program.stop()
        shutil.rmtree(self.folder, ignore_errors=True)


def slug(text):
    return re.sub(r"[^A-Za-z0-9]+", "-", text).strip("-").lower()


def run_cases(cases, context_class=Context, case_variable="E2E_CASE",
              failure_suffix="-failure"):
    """Runs cases, a list of (name, function taking a context_class), and
    returns the list of cases run and the names of those that failed.
    Arguments: the binary, then the folder for screenshots; a failed case's
    screenshot is named after the script and the case, then failure_suffix.
    For working on one case: case_variable=part-of-its-name."""
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} TASTORUN_BINARY SCREENSHOT_FOLDER")
    binary, screenshots = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    check(os.access(binary, os.X_OK), f"no program to test at {binary}")
    check("DISPLAY" in os.environ, "no X server: run this through with-x-server.sh")
    script = os.path.splitext(os.path.basename(sys.argv[0]))[0]
    only = os.environ.get(case_variable)

    failed = []
    selected = [(name, function) for name, function in cases if not only or only in name]
    check(selected, f"no case matches {case_variable}={only!r}")
    for name, function in selected:
        started = time.monotonic()
        context = context_class(binary, screenshots, name)
        try:
            function(context)
            context.finish()
            print(f"PASS {name} ({time.monotonic() - started:.1f} s)", flush=True)
        except BaseException as error:  # noqa: B902 - report and go on with the next case
            failed.append(name)
            print(f"FAIL {name} ({time.monotonic() - started:.1f} s): {error}", flush=True)
            traceback.print_exc()
            context.screenshot(f"{script}-{slug(name)}{failure_suffix}.png")
            for index, program in enumerate(context.programs):
                print(f"--- output of program {index}:\n{program.output()}", flush=True)
            if isinstance(error, KeyboardInterrupt):
                context.close()
                raise
        finally:
            context.close()
    return selected, failed


def main(cases):
    """Runs cases, a list of (name, function taking a Context), as
    run_cases does. Exits 0 only when every case passed."""
    _, failed = run_cases(cases)
    if failed:
        print(f"{len(failed)} case(s) failed: {', '.join(failed)}")
        sys.exit(1)


# --- The result report ----------------------------------------------------

def shown_count(lines):
    """The character count the program shows after lines were typed, line by
    line with Return between them: the length before the last key, each line
    break counting two."""
    length = sum(len(line) for line in lines) + 2 * (len(lines) - 1)
    last_key = 1 if lines[-1] else 2
    return length - last_key


class Report:
    """A result report file taken apart; fails on any deviation from its
    layout: Windows-1251, lines ending CR LF, the name, a separator, the
    text, a separator, the count and time, the rate."""

    def __init__(self, path):
        with open(path, "rb") as file:
            self.raw = file.read()
        try:
            text = self.raw.decode("cp1251")
        except UnicodeDecodeError as error:
            raise Failure(f"{path} is not Windows-1251: {error}; bytes {self.raw!r}") from None
        check(text.endswith("\r\n"), f"{path} does not end with CR LF: {self.raw!r}")
        lines = text[:-2].split("\r\n")
        for line in lines:
            check("\r" not in line and "\n" not in line,
                  f"{path} has a line break other than CR LF: {self.raw!r}")
        check(len(lines) >= 6, f"{path} has fewer than six lines: {lines!r}")
        check(lines[0].endswith(":"), f"first line {lines[0]!r} does not end with ':'")
        self.name = lines[0][:-1]
        check_equal(lines[1], SEPARATOR, "second line")
        check_equal(lines[-3], SEPARATOR, "line after the text")
        self.text_lines = lines[2:-3]
        count = COUNT_LINE.fullmatch(lines[-2])
        check(count is not None, f"count line {lines[-2]!r} is not in the expected form")
        rate = RATE_LINE.fullmatch(lines[-1])
        check(rate is not None, f"rate line {lines[-1]!r} is not in the expected form")
        self.count = int(count.group(1))
        self.seconds = int(count.group(2))
        self.rate = int(rate.group(1))


def expected_bytes(name, text_lines, count, seconds, rate):
    """A whole report as the program must write it."""
    lines = [f"{name}:", SEPARATOR, *text_lines, SEPARATOR,
             f"Вы написали {count} байт за {seconds} сек.",
             f"Ваш результат: {rate} (зн/мин)"]
    return "".join(line + "\r\n" for line in lines).encode("cp1251")


def wait_for_file(path, timeout=DEFAULT_TIMEOUT):
    wait_until(f"the file {path}", lambda: os.path.isfile(path), timeout)
