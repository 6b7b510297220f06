# SPDX-License-Identifier: GPL-3.0-or-later
"""The "wine" session kind: the Windows program under Wine on the X11
session (Xvfb, the us,ru keyboard map, openbox), in a Wine prefix made once
per test run (tests/wine/prefix.py; TASTORUN_WINE_PREFIX names it) and
shared by the run's tests, with a wineserver of the session's own that is
ended with it.

Besides X11's view of the windows (titles, focus, frames, the X
clipboard), a probe of the tests' own (tests/wine/probe, a Win32 console
program named by TASTORUN_WINE_PROBE) runs inside the prefix for the whole
session and reads what only Windows knows: the controls of a window and
their texts, the dialogs' buttons, the Windows clipboard. probe() gives it;
WindowsWindow rows come from probe().windows(). clipboard_keeper() and
clipboard_holder() start a second probe that takes the clipboard back
whenever it is emptied, or holds it open for a while.

Every Windows program runs under `timeout` (PROGRAM_TIME_LIMIT), since a
Wine program that loses its X server hangs instead of ending. Wine runs the
.exe in the process that `wine` started, so a window's _NET_WM_PID is a
process of the program's own session (the harness starts each program in a
session of its own): window_pid() answers that session's leader, which is
the pid the program driver knows.

Keys wait for the X focus to be on the active window, since Wine takes the
focus a moment after the window manager activates the window; Cyrillic is
typed with the Russian group of the keyboard map locked, which Wine follows
(xdotool's own group switching does not reach it). Other characters are
typable only when they are in PREMAPPED.
"""

import ctypes
import os
import select
import subprocess
import time
from collections import namedtuple

from . import processes
from .checks import READINESS_TIMEOUT, TOOL_TIMEOUT, Failure, check, wait_until
from .processes import tool
from .session import KEY_DELAY_MS, TYPE_DELAY_MS, session_kind
from .x11 import X11Session, _LibX11

PREFIX_VARIABLE = "TASTORUN_WINE_PREFIX"
PROBE_VARIABLE = "TASTORUN_WINE_PROBE"
# Seconds any one Windows program may run.
PROGRAM_TIME_LIMIT = int(os.environ.get("TASTORUN_WINE_TIME_LIMIT", "600"))

WINE_ENVIRONMENT = {
    # No prompt to install Mono or Gecko, no debug channels on the output,
    # and no menu entries, icons or file types of the prefix's programs
    # (the installer's shortcut) written into the user's desktop under HOME.
    # One group: the names share "d" (disabled); groups are split by ";",
    # never by ",".
    "WINEDLLOVERRIDES": "mscoree,mshtml,winemenubuilder.exe=d",
    "WINEDEBUG": "-all",
}

WindowsWindow = namedtuple("WindowsWindow", "hwnd pid window_class title")
Control = namedtuple("Control", "hwnd window_class id visible enabled text")

DIALOG_CLASS = "#32770"
SELECTION_ATTEMPTS = 3
# Characters beyond the us and ru layouts that the tests type. Wine reads
# the keyboard map once, when a program starts, so they get spare keys when
# the session starts rather than just before they are typed.
PREMAPPED = "ëïéü€中—«»№"
XKB_USE_CORE_KBD = 0x0100


def wine_environment(prefix):
    """The variables every Wine process of a test gets; Wine converts file
    names with the Unix character set, so LANG must be a UTF-8 one."""
    variables = dict(WINE_ENVIRONMENT, WINEPREFIX=prefix)
    lang = os.environ.get("LANG", "")
    if not lang.upper().replace("-", "").endswith("UTF8"):
        variables["LANG"] = "C.UTF-8"
    return variables


_ESCAPES = {"\\": "\\", "t": "\t", "r": "\r", "n": "\n"}


def _unescaped(field):
    r"""A field of the probe's answer with its \\, \t, \r and \n undone."""
    if "\\" not in field:
        return field
    out, escape = [], False
    for character in field:
        if escape:
            out.append(_ESCAPES.get(character, character))
            escape = False
        elif character == "\\":
            escape = True
        else:
            out.append(character)
    return "".join(out)


def is_cyrillic(character):
    code = ord(character)
    return 0x400 <= code <= 0x4FF


class Probe:
    """The Win32 probe, one process for the session: commands go down its
    standard input one a line, fields split by tabs; each answer is lines
    ending with "." (or "! reason"), a field's tabs and line breaks
    escaped."""

    def __init__(self, session, path):
        self.path = path
        self.log_path = os.path.join(session.folder, "probe.log")
        with open(self.log_path, "wb") as log:
            self.process = processes.start(
                ["timeout", str(PROGRAM_TIME_LIMIT), "wine", path], stdin=subprocess.PIPE,
                stdout=subprocess.PIPE, stderr=log)
        self.buffer = b""

    def ask(self, *fields, timeout=TOOL_TIMEOUT):
        """Runs one command and returns its answer's lines (a list of
        lists of fields)."""
        for field in fields:
            check("\t" not in str(field) and "\n" not in str(field),
                  f"a probe field holds a tab or a line break: {field!r}")
        line = "\t".join(str(field) for field in fields) + "\n"
        try:
            self.process.stdin.write(line.encode())
            self.process.stdin.flush()
        except BrokenPipeError:
            raise Failure(f"the Wine probe has ended (status {self.process.poll()})") from None
        answer = []
        deadline = time.monotonic() + timeout
        while True:
            reply = self._read_line(deadline, fields[0])
            if reply == ".":
                return answer
            if reply.startswith("!"):
                raise Failure(f"probe {' '.join(map(str, fields))}: {reply[1:].strip()}")
            answer.append([_unescaped(field) for field in reply.split("\t")])

    def _read_line(self, deadline, what):
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise Failure(f"the Wine probe did not answer {what!r} in time")
            ready, _, _ = select.select([self.process.stdout], [], [], left)
            if ready:
                chunk = os.read(self.process.stdout.fileno(), 65536)
                if not chunk:
                    raise Failure(f"the Wine probe ended (status {self.process.wait()}) "
                                  f"while answering {what!r}")
                self.buffer += chunk
        line, _, self.buffer = self.buffer.partition(b"\n")
        return line.decode(errors="replace").rstrip("\r")

    # --- Windows and their controls ---------------------------------------

    def windows(self, title=None):
        rows = [WindowsWindow(int(r[0]), int(r[1]), r[2], r[3] if len(r) > 3 else "")
                for r in self.ask("windows")]
        return rows if title is None else [w for w in rows if w.title == title]

    def window(self, title, window_class=None, timeout=None):
        """Waits for a visible top-level window titled title (of the class,
        when given) and returns its row."""
        def probe():
            found = [w for w in self.windows(title)
                     if window_class is None or w.window_class == window_class]
            return found[0] if found else None
        return wait_until(f"a Windows window titled {title!r}", probe,
                          **({} if timeout is None else {"timeout": timeout}))

    def controls(self, hwnd):
        return [Control(int(r[0]), r[1], int(r[2]), r[3] == "1", r[4] == "1",
                        r[5] if len(r) > 5 else "")
                for r in self.ask("controls", hwnd)]

    def control(self, hwnd, window_class=None, text=None):
        """The one control of the window with that class and text."""
        found = [c for c in self.controls(hwnd)
                 if (window_class is None or c.window_class == window_class)
                 and (text is None or c.text == text)]
        check(len(found) == 1, f"expected one control {window_class!r} {text!r} in window "
                               f"{hwnd}, found {found}; all: {self.controls(hwnd)}")
        return found[0]

    def text(self, hwnd):
        lines = self.ask("text", hwnd)
        return lines[0][0] if lines else ""

    def set_text(self, hwnd, text):
        self.ask("settext", hwnd, text, timeout=60)

    def click(self, hwnd):
        self.ask("click", hwnd)

    def click_button(self, hwnd, text):
        """Presses the button of the window labelled text."""
        self.click(self.control(hwnd, "Button", text).hwnd)

    def command(self, hwnd, command_id):
        self.ask("command", hwnd, command_id)

    def rect(self, hwnd):
        """(left, top, right, bottom, client width, client height)."""
        return tuple(int(v) for v in self.ask("rect", hwnd)[0])

    def focus(self):
        """(hwnd, class) of the control with the keyboard focus."""
        row = self.ask("focus")[0]
        return int(row[0]), row[1]

    def ink(self, hwnd):
        """How many pixels of the window's client area, as the screen shows
        it, are dark: 0 for a blank box where text should be."""
        return int(self.ask("ink", hwnd)[0][0])

    def memory(self, hwnd):
        """(working set, private bytes) of the window's process."""
        return tuple(int(v) for v in self.ask("memory", hwnd)[0])

    # --- The Windows clipboard --------------------------------------------

    def copy(self, text):
        """Another Windows program in the prefix copies text."""
        self.ask("clip-set", text)

    def clipboard_text(self):
        """The clipboard's text, None when it holds none."""
        row = self.ask("clip-get")[0]
        return row[1] if row[0] == "text" else None

    def clipboard_formats(self):
        return int(self.ask("clip-count")[0][0])

    def copy_and_time_emptied(self, text, limit_ms):
        """Copies text and returns the seconds until the clipboard was empty,
        None when it was not within limit_ms."""
        value = self.ask("clip-wait-empty", text, limit_ms, timeout=limit_ms / 1000 + TOOL_TIMEOUT)
        return None if value[0][0] == "timeout" else int(value[0][0]) / 1e6

    def stop(self):
        if self.process.stdin and not self.process.stdin.closed:
            try:
                self.process.stdin.close()
            except BrokenPipeError:
                pass
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            pass
        processes.end(self.process)
        self.process.stdout.close()


class ClipboardKeeper:
    """A Windows program that copies its text again whenever the clipboard
    has been emptied (a clipboard manager that takes it straight back), for
    seconds; copies() waits for it to end and says how often it copied."""

    def __init__(self, session, text, seconds):
        self.seconds = seconds
        self.probe = Probe(session, session.probe_path)
        check(self.probe.ask("clip-keep", text, int(seconds * 1000),
                             timeout=READINESS_TIMEOUT) == [["ready"]],
              "the clipboard keeper did not start")

    def copies(self):
        deadline = time.monotonic() + self.seconds + TOOL_TIMEOUT
        answer = []
        while True:
            line = self.probe._read_line(deadline, "clip-keep")
            if line == ".":
                break
            answer.append(line.split("\t"))
        self.probe.stop()
        check(answer and answer[0][0] == "copies", f"the keeper's answer: {answer}")
        return int(answer[0][1])

    def stop(self):
        self.probe.stop()


class ClipboardHolder:
    """A Windows program that holds the clipboard open for hold seconds
    every every seconds (once, with every 0), for seconds in all; holds()
    waits for it to end and says how often it held it."""

    def __init__(self, session, hold, every, seconds):
        self.seconds = seconds
        self.probe = Probe(session, session.probe_path)
        check(self.probe.ask("clip-hold", int(hold * 1000), int(every * 1000),
                             int(seconds * 1000), timeout=READINESS_TIMEOUT) == [["ready"]],
              "the clipboard holder did not start")

    def holds(self):
        deadline = time.monotonic() + self.seconds + TOOL_TIMEOUT
        answer = []
        while True:
            line = self.probe._read_line(deadline, "clip-hold")
            if line == ".":
                break
            answer.append(line.split("\t"))
        self.probe.stop()
        check(answer and answer[0][0] == "holds", f"the holder's answer: {answer}")
        return int(answer[0][1])

    def stop(self):
        self.probe.stop()


def _session_members(sid):
    members = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.getsid(int(entry)) == sid:
                    members.append(int(entry))
            except OSError:
                pass
    return members


@session_kind("wine")
class WineSession(X11Session):
    """X11 with openbox, a wineserver of its own on the shared prefix, and
    the probe."""

    def start_server(self):
        prefix = os.environ.get(PREFIX_VARIABLE)
        check(prefix and os.path.isfile(os.path.join(prefix, "system.reg")),
              f"{PREFIX_VARIABLE} must name a Wine prefix made by tests/wine/prefix.py "
              f"(it is {prefix!r})")
        self.probe_path = os.environ.get(PROBE_VARIABLE)
        check(self.probe_path and os.path.isfile(self.probe_path),
              f"{PROBE_VARIABLE} must name the cross-built probe (it is {self.probe_path!r})")
        super().start_server()
        self.keyboard.make_typable(PREMAPPED)
        os.environ.update(wine_environment(prefix))
        self.prefix = prefix
        # A wineserver left by the prefix's making or an earlier script
        # would serve this session's programs on its X server.
        self.end_wineserver()
        self.start_helper("wineserver", ["timeout", str(PROGRAM_TIME_LIMIT), "wineserver",
                                         "--foreground", "--persistent"])
        self._probe = Probe(self, self.probe_path)
        deadline = time.monotonic() + READINESS_TIMEOUT
        self._probe.ask("windows", timeout=max(1, deadline - time.monotonic()))

    def stop(self):
        if getattr(self, "_probe", None):
            self._probe.stop()
            self._probe = None
        if getattr(self, "prefix", None):
            self.end_wineserver()
        super().stop()

    @staticmethod
    def end_wineserver():
        """Ends every program of the prefix and its wineserver, and waits
        until it is gone."""
        tool("wineserver", "-k", check_status=False)
        tool("wineserver", "-w", check_status=False)

    def probe(self):
        return self._probe

    def program_command(self, binary, variables):
        return ["timeout", "--kill-after=5", str(PROGRAM_TIME_LIMIT), "wine", binary], variables

    def dialog_path(self, path):
        # Wine's drive Z: is the Linux root; a "/" in a typed name is refused.
        return "Z:" + os.path.abspath(path).replace("/", "\\")

    def window_pid(self, window):
        pid = super().window_pid(window)
        if pid is None:
            return None
        try:
            return os.getsid(pid)
        except OSError:
            return None

    # --- Selections -------------------------------------------------------

    def selection_text(self, selection):
        # Wine's clipboard owner now and then never answers a request: ask
        # again rather than wait for it.
        for _ in range(SELECTION_ATTEMPTS):
            result = tool("timeout", "2", "xclip", "-o", "-selection", selection,
                          check_status=False)
            if result.returncode != 124:
                if result.returncode != 0 or not result.stdout:
                    return None
                return result.stdout.decode(errors="replace")
        raise Failure(f"the {selection} selection's owner did not answer "
                      f"{SELECTION_ATTEMPTS} requests in a row")

    # --- Input ------------------------------------------------------------

    def wait_x_focus(self):
        """Waits until the X focus is on the active window (Wine takes it a
        moment after openbox activates the window)."""
        seen = [None, None]

        def focused():
            active = self.active_window()
            result = self.xdotool("getwindowfocus", check_status=False)
            focus = int(result.stdout) if result.returncode == 0 and result.stdout.strip() else None
            seen[:] = [active, focus]
            return active is not None and focus == active
        try:
            wait_until("the X focus on the active window", focused)
        except Failure as failure:
            active, focus = seen
            raise Failure(f"{failure}: active {active} ({self.window_title(active)!r}), focus "
                          f"{focus} ({self.window_title(focus) if focus else None!r})") from None

    def key(self, *keys, delay_ms=KEY_DELAY_MS):
        self.wait_x_focus()
        super().key(*keys, delay_ms=delay_ms)

    def type_text(self, text, delay_ms=TYPE_DELAY_MS):
        unmapped = [c for c in text if self.keyboard.needs_key(c) and c not in PREMAPPED]
        check(not unmapped, f"{''.join(unmapped)!r} can't be typed under Wine: add them to "
                            "harness.wine.PREMAPPED")
        self.wait_x_focus()
        run, cyrillic = "", False
        for character in text + "\0":
            if character == "\0" or (is_cyrillic(character) != cyrillic and run):
                self.lock_group(1 if cyrillic else 0)
                self.xdotool("type", "--delay", str(delay_ms), "--", run)
                run = ""
            if character != "\0":
                cyrillic = is_cyrillic(character)
                run += character
        self.lock_group(0)

    def lock_group(self, group):
        """Locks the keyboard map's group (0 us, 1 ru) on the server."""
        def lock(x11, display):
            x11.XkbLockGroup.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_uint]
            check(x11.XkbLockGroup(display, XKB_USE_CORE_KBD, group), "XkbLockGroup failed")
            x11.XSync(display, 0)
        _LibX11.call(lock)
        # Let Wine see the new group before the keys arrive.
        time.sleep(0.05)


def probe():
    """The probe of the running wine session."""
    from .session import current
    session = current()
    check(isinstance(session, WineSession), "the probe needs the wine session kind")
    return session.probe()


def clipboard_keeper(text, seconds):
    """Starts a ClipboardKeeper on the running wine session."""
    from .session import current
    return ClipboardKeeper(current(), text, seconds)


def clipboard_holder(hold, every, seconds):
    """Starts a ClipboardHolder on the running wine session."""
    from .session import current
    return ClipboardHolder(current(), hold, every, seconds)
