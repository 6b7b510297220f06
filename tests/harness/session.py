# SPDX-License-Identifier: GPL-3.0-or-later
"""What a test needs of a display server, whichever it is: the interface
every session kind implements, and the registry of the kinds.

A session kind is a subclass of Session registered with @session_kind.
start() brings the server (and whatever runs with it: a window manager, a
keyboard map) up and puts the variables a client needs into os.environ, so
that the tools the session calls and the programs a test starts find it;
stop() ends all of it. Windows are whatever handle the kind uses (X11: the
window id as an int); the tests only pass them back to the session.
"""

import os
import select
import subprocess
import tempfile
import time

from . import processes
from .checks import READINESS_TIMEOUT, Failure, wait_until
from .session_bus import start_session_bus

KEY_DELAY_MS = 40   # between two keys pressed one after the other
TYPE_DELAY_MS = 20  # between two typed characters

SELECTIONS = ("clipboard", "primary")

_KINDS = {}


def session_kind(name):
    """Class decorator: registers a Session subclass as the kind name."""
    def register(cls):
        cls.kind = name
        _KINDS[name] = cls
        return cls
    return register


def kinds():
    return sorted(_KINDS)


def create(kind, **options):
    """A session of the given kind, not yet started."""
    if kind not in _KINDS:
        raise Failure(f"no session kind {kind!r}; there are {', '.join(kinds())}")
    return _KINDS[kind](**options)


class SelectionHolder:
    """A client of the session holding text on a selection, as another
    program that copied something would. owned_at is the time.monotonic()
    at which it took the selection."""

    selection = None
    owned_at = None

    def holding(self):
        """Whether it still holds the selection (it lets go once another
        client takes the selection, or the selection is set to no owner)."""
        raise NotImplementedError

    def wait_lost(self, timeout):
        """Waits until it no longer holds the selection."""
        wait_until(f"the holder of {self.selection} to lose it", lambda: not self.holding(),
                   timeout)

    def end(self):
        raise NotImplementedError


class Session:
    """One display server for one test script.

    Options: screen=(width, height) of the virtual screen; accessibility=True
    also starts the AT-SPI bus on the session's D-Bus session
    (harness.atspi), so that programs started afterwards can be read as a
    screen reader reads them. Every kind has a D-Bus session of its own
    (harness.session_bus); bus_address is its address once started.
    """

    kind = None
    has_window_manager = True

    def __init__(self, screen=(1280, 1024), accessibility=False):
        self.screen = screen
        self.accessibility = accessibility
        self.processes = []  # (name, Popen, log path), in the order started
        self.folder = None
        self.bus_address = None

    # --- Start and stop ---------------------------------------------------

    def start(self):
        """Brings the session up: its folder, the server, its D-Bus
        session, and with accessibility the AT-SPI bus."""
        self.make_folder()
        self.start_server()
        start_session_bus(self)
        if self.accessibility:
            from .atspi import start_accessibility_bus
            start_accessibility_bus(self)

    def start_server(self):
        """Starts the display server and whatever runs with it in
        self.folder, and puts the variables its clients need into
        os.environ."""
        raise NotImplementedError

    def stop(self):
        """Ends every process the session started, the last first, and
        removes its folder."""
        for _, process, _ in reversed(self.processes):
            processes.end(process)
        self.processes = []
        self.bus_address = None
        if self.folder:
            processes.remove_now(self.folder)
            self.folder = None

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exception):
        self.stop()

    def make_folder(self):
        """The session's own folder, removed when the session ends."""
        self.folder = tempfile.mkdtemp(prefix=f"tastorun-{self.kind}-")
        processes.remove_later(self.folder)
        return self.folder

    def start_helper(self, name, argv, **options):
        """Starts a process that runs for the whole session, its output in
        name.log in the session's folder (shown when the session fails)."""
        log_path = os.path.join(self.folder, f"{name}.log")
        with open(log_path, "wb") as log:
            process = processes.start(argv, stdout=log, stderr=subprocess.STDOUT, **options)
        self.processes.append((name, process, log_path))
        return process

    def failure(self, message):
        """A Failure whose message ends with the tail of each helper's log."""
        parts = [message]
        for name, _, log_path in self.processes:
            try:
                with open(log_path, "rb") as log:
                    tail = log.read().decode(errors="replace").splitlines()[-20:]
            except OSError:
                continue
            if tail:
                parts.append(f"--- {name}.log:\n" + "\n".join(tail))
        return Failure("\n".join(parts))

    def program_environment(self):
        """Variables to set for the program under test (None: to remove),
        on top of os.environ."""
        return {}

    def prepare_case_folder(self, folder):
        """Readies a case's folder (work folder, configuration) for the
        program, before it starts."""

    def program_command(self, binary, variables):
        """The command line and environment (None: the harness's own) that
        start the program binary with variables."""
        return [binary], variables

    def dialog_path(self, path):
        """The file path as it is typed into the program's file dialog (the
        Windows program under Wine takes its drive letters)."""
        return path

    def read_announcement(self, read_end, process, what):
        """The first line a helper writes to the pipe read_end once it is
        ready (Xvfb its display number, dbus-daemon its address); fails when
        it ends first or takes too long."""
        deadline = time.monotonic() + READINESS_TIMEOUT
        text = b""
        while not text.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0:
                raise self.failure(f"{what} said nothing within {READINESS_TIMEOUT} s")
            ready, _, _ = select.select([read_end], [], [], left)
            if ready:
                chunk = os.read(read_end, 256)
                if not chunk:
                    raise self.failure(f"{what} ended (status {process.wait()}) before it "
                                       "was ready")
                text += chunk
        return text.decode().strip()

    def wait_ready(self, what, process, probe):
        """Polls probe until it returns something true; fails when process
        ends first or after READINESS_TIMEOUT."""
        def ready():
            if process.poll() is not None:
                raise self.failure(f"{what} ended (status {process.returncode}) before it "
                                   "was ready")
            return probe()
        try:
            wait_until(what, ready, READINESS_TIMEOUT)
        except Failure as failure:
            raise self.failure(str(failure)) from None

    # --- Input ------------------------------------------------------------

    def key(self, *keys, delay_ms=KEY_DELAY_MS):
        """Presses keys one after the other (xdotool's names: "ctrl+s",
        "Return", "alt+F4"); they go to the window with the keyboard focus."""
        raise NotImplementedError

    def type_text(self, text, delay_ms=TYPE_DELAY_MS):
        """Types text character by character into the focused window."""
        raise NotImplementedError

    def click(self, window, position, button=1):
        """Clicks at position (x, y) in the window's own coordinates."""
        raise NotImplementedError

    # --- Windows ----------------------------------------------------------

    def windows(self, title=None):
        """The mapped windows titled exactly title (of any program); with
        None, every mapped window."""
        raise NotImplementedError

    def window_title(self, window):
        """The window's title, None when it is gone."""
        raise NotImplementedError

    def window_pid(self, window):
        """The process that shows the window, None when unknown or gone."""
        raise NotImplementedError

    def active_window(self):
        """The window with the keyboard focus, None for none."""
        raise NotImplementedError

    def activate(self, window):
        raise NotImplementedError

    def minimise(self, window):
        raise NotImplementedError

    def map_window(self, window):
        """Shows a minimised window again without activating it."""
        raise NotImplementedError

    def window_mapped(self, window):
        """Whether the window is shown on the screen (not minimised)."""
        raise NotImplementedError

    def stacking_order(self):
        """The top-level windows from bottom to top."""
        raise NotImplementedError

    def transient_for(self, window):
        """The window that window belongs to as a dialog, None for none."""
        raise NotImplementedError

    def client_rect(self, window):
        """The window's own area, without a frame, as a Rect."""
        raise NotImplementedError

    def frame_rect(self, window):
        """The window with the frame the window manager drew around it."""
        raise NotImplementedError

    def screen_rect(self):
        raise NotImplementedError

    # --- Selections -------------------------------------------------------

    def selection_text(self, selection):
        """The text on the selection ("clipboard" or "primary"), None when
        it has no owner or an empty one."""
        raise NotImplementedError

    def hold_selection(self, selection, text):
        """A SelectionHolder that has taken the selection with text on it."""
        raise NotImplementedError

    def selection_owner(self, selection):
        """The owner of the selection, 0 for none."""
        raise NotImplementedError

    # --- The screen -------------------------------------------------------

    def screenshot(self, path, rect=None):
        """Saves the screen (or the part of it inside rect) as a PNG."""
        raise NotImplementedError


_current = None


def current():
    """The session the running test script works on."""
    if _current is None:
        raise Failure("no display session: the script must run through harness.main()")
    return _current


def use(session):
    global _current
    _current = session
