# SPDX-License-Identifier: GPL-3.0-or-later
"""The Wayland session kinds: a compositor run headless with a runtime
folder of its own, the program on Qt's wayland platform, the selections
through wl-clipboard (wl-copy, wl-paste).

- "sway": sway (wlroots) with the headless backend. It offers data-control,
  the primary selection, the virtual keyboard (keys through wtype) and
  screencopy (screenshots through grim); windows and the pointer through
  its IPC (swaymsg).
- "mutter": GNOME's mutter, headless in a D-Bus session of its own, with
  its Xwayland (DISPLAY and XAUTHORITY go to the program and to X11 tools).
  It has no data-control and gives clients neither keys nor a window list:
  keys go in through its remote-desktop D-Bus interface, windows are read
  from the accessibility tree (compositor_helper.py), and there are no
  screenshots.
- "kwin": KDE's KWin on its virtual backend, the same way; it has
  data-control, but no way in for keys.

Sway refuses to run as root, and a test run as root (as CI is) starts sway
and the program as an unprivileged user; the tools the harness
calls itself run as whoever runs the tests, which reaches the compositor's
socket all the same. The program is run from a copy in the session's
folder, so that the build tree may sit where that user can't read, and each
case's folder is handed to that user.
"""

import json
import os
import re
import shutil
import subprocess
import threading
import time

from . import processes
from .atspi import ATSPI_PYTHON as HELPER_PYTHON
from .atspi import bus_name_owned, start_accessibility_bus
from .checks import Failure, check, wait_until
from .geometry import Rect
from .processes import tool
from .session_bus import start_session_bus
from .session import KEY_DELAY_MS, TYPE_DELAY_MS, SelectionHolder, Session, session_kind

UNPRIVILEGED = 65534  # nobody, nogroup
# What the program must not take from the test's own environment.
NOT_FOR_WAYLAND = ("DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORMTHEME", "XDG_CURRENT_DESKTOP",
                   "DBUS_SESSION_BUS_ADDRESS", "SWAYSOCK", "WAYLAND_SOCKET")
# Kept when the program is started as another user: the rest of the test's
# environment is root's and stays out.
PASSED_TO_PROGRAM = ("PATH", "LANG", "LC_ALL", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS",
                     "DBUS_SESSION_BUS_ADDRESS")

MODIFIERS = {"ctrl": ("Control_L", "ctrl"), "shift": ("Shift_L", "shift"),
             "alt": ("Alt_L", "alt"), "super": ("Super_L", "logo")}
BUTTONS = {1: "button1", 2: "button2", 3: "button3"}


def as_root():
    return os.geteuid() == 0


def wtype_arguments(key):
    """wtype's arguments for one key in xdotool's notation ("ctrl+v",
    "Return"). A modifier is pressed as a key, as a user does: wtype's -M
    alone only sets the modifier state, which a program may not take for a
    press."""
    *modifiers, name = key.split("+")
    before, after = [], []
    for modifier in modifiers:
        check(modifier.lower() in MODIFIERS, f"no modifier {modifier!r} for wtype")
        keysym, flag = MODIFIERS[modifier.lower()]
        before += ["-P", keysym, "-M", flag]
        after = ["-m", flag, "-p", keysym] + after
    return before + ["-k", name] + after


class WlCopyHolder(SelectionHolder):
    """wl-copy holding text on a selection in the foreground: it ends once
    another client takes the selection or sets it to none, and lost_at is
    the time.monotonic() at which it ended (None while it runs). It says
    nothing when it has taken the selection, so the holder waits until the
    text can be read back or wl-copy has already lost it again; owned_at is
    taken before wl-copy starts, so a time measured from it is never too
    short."""

    def __init__(self, session, selection, text):
        self.lost_at = None
        self.owned_at = time.monotonic()
        arguments = ["wl-copy", "--foreground"] + (["--primary"] if selection == "primary" else [])
        self.process = processes.start(arguments + ["--", text], stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.watcher = threading.Thread(target=self._watch, daemon=True)
        self.watcher.start()
        wait_until(f"wl-copy to take the {selection} selection",
                   lambda: not self.holding() or session.selection_text(selection) == text,
                   timeout=10, interval=0.005)

    def _watch(self):
        self.process.wait()
        self.lost_at = time.monotonic()

    def holding(self):
        return self.lost_at is None

    def end(self):
        processes.end(self.process)
        self.watcher.join()


class WaylandSession(Session):
    """What the Wayland kinds share: the runtime folder, the program's user,
    its copy and environment, and the selections."""

    socket_name = "wayland-tastorun"
    # Whether the compositor and the program run as UNPRIVILEGED when the
    # tests run as root.
    unprivileged_user = True
    # Seconds wl-paste may take; past that the selection counts as empty.
    paste_timeout = 3

    def __init__(self, screen=(1280, 800), accessibility=False):
        super().__init__(screen, accessibility)
        self.runtime = None
        self.binary_copies = {}  # binary -> its copy in the session's folder

    # --- The compositor's folder and user ----------------------------------

    def make_runtime(self):
        folder = self.make_folder()
        # Reachable by the program's user: its copy and the files it reads.
        os.chmod(folder, 0o755)
        self.runtime = os.path.join(folder, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.hand_over(self.runtime)
        os.environ["XDG_RUNTIME_DIR"] = self.runtime
        os.environ["WAYLAND_DISPLAY"] = self.socket_name
        for variable in NOT_FOR_WAYLAND:
            os.environ.pop(variable, None)

    def drops_privileges(self):
        return self.unprivileged_user and as_root()

    def hand_over(self, path):
        """Makes path (and all in it) the program's user's when run as root."""
        if not self.drops_privileges():
            return
        os.chown(path, UNPRIVILEGED, UNPRIVILEGED)
        for top, folders, files in os.walk(path):
            for name in folders + files:
                os.chown(os.path.join(top, name), UNPRIVILEGED, UNPRIVILEGED)

    def unprivileged(self, argv, variables):
        """argv run as the program's user with only variables (a dict) when
        run as root; as it is otherwise."""
        if not self.drops_privileges():
            return argv, variables
        assignments = [f"{name}={value}" for name, value in variables.items()]
        return (["setpriv", f"--reuid={UNPRIVILEGED}", f"--regid={UNPRIVILEGED}",
                 "--clear-groups", "--", "env", "-i"] + assignments + argv), None

    def wait_socket(self, process):
        socket = os.path.join(self.runtime, self.socket_name)
        self.wait_ready("the compositor's socket", process, lambda: os.path.exists(socket))

    # --- The program ------------------------------------------------------

    def program_environment(self):
        changes = {variable: None for variable in NOT_FOR_WAYLAND}
        changes.update(QT_QPA_PLATFORM="wayland", XDG_RUNTIME_DIR=self.runtime,
                       WAYLAND_DISPLAY=self.socket_name, HOME=self.runtime,
                       DBUS_SESSION_BUS_ADDRESS=self.bus_address)
        return changes

    def prepare_case_folder(self, folder):
        self.hand_over(folder)

    def program_command(self, binary, variables):
        """The command line and environment that start binary as the
        program's user, from a copy it can read."""
        copy = self.binary_copies.get(binary)
        if copy is None:
            folder = os.path.join(self.folder, f"bin-{len(self.binary_copies)}")
            os.makedirs(folder, mode=0o755)
            copy = self.binary_copies[binary] = os.path.join(folder, os.path.basename(binary))
            shutil.copy2(binary, copy)
            os.chmod(copy, 0o755)
        if not self.drops_privileges():
            return [copy], variables
        kept = {name: value for name, value in variables.items()
                if name in PASSED_TO_PROGRAM or name.startswith(("QT_", "XDG_", "WAYLAND_"))}
        kept["HOME"] = self.runtime
        kept["LSAN_OPTIONS"] = self.readable_suppressions(variables.get("LSAN_OPTIONS", ""))
        return self.unprivileged([copy], kept)

    def readable_suppressions(self, options):
        """LSAN_OPTIONS with its suppressions file copied where the
        program's user can read it (LeakSanitizer stops on one it can't)."""
        parts = []
        for part in options.split(":"):
            if part.startswith("suppressions="):
                copy = os.path.join(self.folder, "lsan-suppressions.txt")
                shutil.copy(part.split("=", 1)[1], copy)
                os.chmod(copy, 0o644)
                part = f"suppressions={copy}"
            parts.append(part)
        return ":".join(part for part in parts if part)

    # --- Selections -------------------------------------------------------

    def selection_text(self, selection):
        arguments = ["wl-paste", "--no-newline"] + (["--primary"] if selection == "primary" else [])
        # wl-paste may hang on an empty clipboard of some compositors.
        try:
            result = tool(*arguments, check_status=False, timeout=self.paste_timeout)
        except subprocess.TimeoutExpired:
            return None
        if result.returncode != 0 or not result.stdout:
            return None
        return result.stdout.decode(errors="replace")

    def hold_selection(self, selection, text):
        return WlCopyHolder(self, selection, text)


@session_kind("sway")
class SwaySession(WaylandSession):
    """Headless sway: one output of the screen's size, no XWayland. A
    wtype that runs for the whole session keeps a virtual keyboard on the
    seat: without one the seat has no keyboard, and the first key of each
    wtype run would be lost while the seat gets one."""

    def start(self):
        self.make_runtime()
        config = os.path.join(self.folder, "sway.config")
        width, height = self.screen
        with open(config, "w", encoding="utf-8") as out:
            out.write(f"output HEADLESS-1 resolution {width}x{height}\n"
                      "xwayland disable\n"
                      "default_border none\n"
                      "focus_on_window_activation focus\n")
        os.chmod(config, 0o644)
        variables = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.runtime,
                     "XDG_RUNTIME_DIR": self.runtime, "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1",
                     "WLR_RENDERER": "pixman", "LANG": "C.UTF-8"}
        # sway takes its socket name from the first free wayland-N; the
        # runtime folder is its own, so the name is found there.
        argv, env = self.unprivileged(["sway", "-c", config], variables)
        sway = self.start_helper("sway", argv, env=env)
        self.wait_ready("sway's sockets", sway, self._find_sockets)
        # The D-Bus session, as the program's user: a bus refuses other users.
        start_session_bus(self, folder=self.runtime, as_user=self.unprivileged,
                          variables={**variables, "WAYLAND_DISPLAY": self.socket_name})
        self.start_helper("wtype", ["wtype", "-s", "86400000"])
        # The virtual keyboard is on the seat once sway lists it.
        self.wait_ready("the virtual keyboard", sway, lambda: self._has_input("keyboard"))
        # Without a pointer device the seat has no pointer, and clicks made
        # through swaymsg reach no window: the tests' virtual pointer gives
        # it one (tests/wayland/pointer).
        self.pointer_tool = os.environ.get("TASTORUN_VIRTUAL_POINTER")
        if self.pointer_tool:
            self.start_helper("pointer", [self.pointer_tool])
            self.wait_ready("the virtual pointer", sway, lambda: self._has_input("pointer"))

    def _find_sockets(self):
        names = os.listdir(self.runtime)
        displays = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
        ipc = [n for n in names if n.startswith("sway-ipc.")]
        if not displays or not ipc:
            return False
        self.socket_name = displays[0]
        os.environ["WAYLAND_DISPLAY"] = displays[0]
        os.environ["SWAYSOCK"] = os.path.join(self.runtime, ipc[0])
        return True

    def _has_input(self, kind):
        inputs = json.loads(self.swaymsg("-t", "get_inputs").stdout or b"[]")
        return any(device.get("type") == kind for device in inputs)

    def swaymsg(self, *args, check_status=True):
        return tool("swaymsg", *args, check_status=check_status)

    # --- Input ------------------------------------------------------------

    def key(self, *keys, delay_ms=KEY_DELAY_MS):
        for index, key in enumerate(keys):
            if index:
                time.sleep(delay_ms / 1000)
            tool("wtype", *wtype_arguments(key))

    def type_text(self, text, delay_ms=TYPE_DELAY_MS):
        tool("wtype", "-d", str(delay_ms), "--", text)

    def pointer(self, x, y):
        self.swaymsg("seat", "seat0", "cursor", "set", str(x), str(y))

    def click(self, window, position, button=1):
        self.press(window, position, button)
        self.swaymsg("seat", "seat0", "cursor", "release", BUTTONS[button])

    def press(self, window, position, button=1):
        """Moves the pointer to position in the window and presses button,
        leaving it held."""
        check(self.pointer_tool, "no pointer on sway: TASTORUN_VIRTUAL_POINTER names none")
        area = self.client_rect(window)
        self.pointer(area.x + position[0], area.y + position[1])
        self.swaymsg("seat", "seat0", "cursor", "press", BUTTONS[button])

    def drag(self, source, start, target, end, steps=10):
        """Presses button 1 at start in the source window, moves the pointer
        in steps to end in the target window and lets go there."""
        self.press(source, start)
        area = self.client_rect(target)
        here = self.client_rect(source)
        x0, y0 = here.x + start[0], here.y + start[1]
        x1, y1 = area.x + end[0], area.y + end[1]
        for step in range(1, steps + 1):
            self.pointer(x0 + (x1 - x0) * step // steps, y0 + (y1 - y0) * step // steps)
            time.sleep(0.05)
        self.swaymsg("seat", "seat0", "cursor", "release", BUTTONS[1])

    # --- Windows ----------------------------------------------------------

    def _views(self):
        tree = json.loads(self.swaymsg("-t", "get_tree").stdout)
        found = []

        def walk(node):
            children = node.get("nodes", []) + node.get("floating_nodes", [])
            if node.get("pid") and not children:
                found.append(node)
            for child in children:
                walk(child)
        walk(tree)
        return found

    def _view(self, window):
        for view in self._views():
            if view["id"] == window:
                return view
        return None

    def windows(self, title=None):
        return [v["id"] for v in self._views() if title is None or v.get("name") == title]

    def window_title(self, window):
        view = self._view(window)
        return view.get("name") if view else None

    def window_pid(self, window):
        view = self._view(window)
        return view.get("pid") if view else None

    def active_window(self):
        focused = [v["id"] for v in self._views() if v.get("focused")]
        return focused[0] if focused else None

    def activate(self, window):
        self.swaymsg(f"[con_id={window}]", "focus")

    def window_mapped(self, window):
        view = self._view(window)
        return bool(view and view.get("visible"))

    def client_rect(self, window):
        view = self._view(window)
        check(view is not None, f"no window {window}")
        outer, inner = view["rect"], view["window_rect"]
        return Rect(outer["x"] + inner["x"], outer["y"] + inner["y"], inner["width"], inner["height"])

    def frame_rect(self, window):
        view = self._view(window)
        check(view is not None, f"no window {window}")
        outer = view["rect"]
        return Rect(outer["x"], outer["y"], outer["width"], outer["height"])

    def screen_rect(self):
        return Rect(0, 0, *self.screen)

    def start_other_window(self):
        """Another program's window (a terminal), which takes the focus
        when it comes up; returns its process."""
        return processes.start(["foot", "--", "sleep", "600"], stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def screenshot(self, path, rect=None):
        geometry = [] if rect is None else ["-g", f"{rect.x},{rect.y} {rect.width}x{rect.height}"]
        tool("grim", *geometry, path)


# Keysyms of the keys the tests press by name (xdotool's names).
KEYSYMS = {"Return": 0xFF0D, "BackSpace": 0xFF08, "Tab": 0xFF09, "Escape": 0xFF1B,
           "Home": 0xFF50, "End": 0xFF57, "Delete": 0xFFFF, "space": 0x20, "F4": 0xFFC1,
           "Control_L": 0xFFE3, "Shift_L": 0xFFE1, "Alt_L": 0xFFE9, "Super_L": 0xFFEB}


def keysym(name):
    if name in KEYSYMS:
        return KEYSYMS[name]
    check(len(name) == 1, f"no keysym for the key {name!r}")
    code = ord(name)
    # Latin-1 keysyms are the characters' own codes; the rest are Unicode ones.
    return code if 0x20 <= code <= 0xFF else 0x01000000 + code


class AccessibleSession(WaylandSession):
    """A compositor that lists its windows to no client: a D-Bus session of
    its own carries the accessibility bus, the program's accessibility is
    on, and compositor_helper.py (under Debian's Python, python3-gi) reads
    the windows from the tree. The compositor and the program run as
    whoever runs the tests, root included."""

    unprivileged_user = False

    def start_compositor_helper(self, *options):
        log_path = os.path.join(self.folder, "compositor-helper.log")
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "compositor_helper.py")
        with open(log_path, "wb") as log:
            self.helper = processes.start(
                [HELPER_PYTHON, script, *options], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                stderr=log, env={**os.environ, "ATSPI_NO_CACHE": "1"})
        self.processes.append(("compositor-helper", self.helper, log_path))
        self.wait_ready("compositor_helper.py", self.helper,
                        lambda: json.loads(self.helper.stdout.readline() or "{}").get("ready"))

    def ask(self, request):
        self.helper.stdin.write((json.dumps(request) + "\n").encode())
        self.helper.stdin.flush()
        line = self.helper.stdout.readline()
        if not line:
            raise self.failure(f"compositor_helper.py ended (status {self.helper.poll()})")
        answer = json.loads(line)
        check("error" not in answer, f"compositor_helper.py: {answer.get('error')}")
        return answer

    def program_environment(self):
        changes = super().program_environment()
        changes.update(DBUS_SESSION_BUS_ADDRESS=os.environ["DBUS_SESSION_BUS_ADDRESS"],
                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        return changes

    # --- Windows ----------------------------------------------------------

    def _windows(self):
        return self.ask({"windows": True})["windows"]

    def windows(self, title=None):
        return [w["id"] for w in self._windows() if title is None or w["name"] == title]

    def _window(self, window):
        return next((w for w in self._windows() if w["id"] == window), None)

    def window_title(self, window):
        found = self._window(window)
        return found["name"] if found else None

    def window_pid(self, window):
        found = self._window(window)
        return found["pid"] if found else None

    def active_window(self):
        active = [w["id"] for w in self._windows() if w["active"]]
        return active[0] if active else None

    def screenshot(self, path, rect=None):
        raise Failure(f"{self.kind} gives clients no screenshots")


@session_kind("mutter")
class MutterSession(AccessibleSession):
    """Headless mutter (GNOME) with one virtual monitor and its Xwayland.
    It has no data-control: a Wayland client can empty the clipboard only
    with the serial of an input event of its own, and the program empties
    other programs' copies through Xwayland. Keys go in through mutter's
    remote-desktop interface (compositor_helper.py --keys); while that runs
    the seat has a keyboard (without one wl-copy fails: "This seat has no
    keyboard"). Only keysyms on mutter's keyboard map (US) can be typed: no
    Cyrillic.

    The Xwayland display and its authority file go into os.environ (DISPLAY,
    XAUTHORITY), so that X11 tools the tests start reach it, and to the
    program; TASTORUN_QT_PLATFORM=xcb runs the program on Qt's X11 platform,
    as an X11 client of that Xwayland."""

    def start(self):
        self.make_runtime()
        start_accessibility_bus(self)
        width, height = self.screen
        # Its settings go into the session's folder, not the user's.
        mutter = self.start_helper("mutter", [
            "mutter", "--headless", "--wayland", "--wayland-display", self.socket_name,
            "--virtual-monitor", f"{width}x{height}"], env={**os.environ, "HOME": self.runtime})
        self.wait_socket(mutter)
        self.wait_ready("mutter's Xwayland display", mutter, self._find_x_display)
        self.wait_ready("mutter's remote desktop", mutter,
                        lambda: bus_name_owned("org.gnome.Mutter.RemoteDesktop"))
        self.start_compositor_helper("--keys")
        # The seat gets its keyboard with the first key.
        self.key("Shift_L")

    def _find_x_display(self):
        """Xwayland's display, as mutter's log names it, and the authority
        file it made in the runtime folder."""
        log_path = next(path for name, _, path in self.processes if name == "mutter")
        with open(log_path, "rb") as log:
            found = re.search(rb"Using public X11 display (:\d+)", log.read())
        cookies = [n for n in os.listdir(self.runtime) if n.startswith(".mutter-Xwaylandauth.")]
        if found is None or not cookies:
            return False
        self.x_display = found.group(1).decode()
        self.x_authority = os.path.join(self.runtime, cookies[0])
        os.environ["DISPLAY"] = self.x_display
        os.environ["XAUTHORITY"] = self.x_authority
        return True

    def program_environment(self):
        changes = super().program_environment()
        changes.update(DISPLAY=self.x_display, XAUTHORITY=self.x_authority)
        platform = os.environ.get("TASTORUN_QT_PLATFORM")
        if platform:
            changes["QT_QPA_PLATFORM"] = platform
        return changes

    def start_other_window(self):
        """Another Wayland program's window (the tests' drag source), which
        takes the focus when it comes up; returns its process. The
        accessibility tree does not list it."""
        changes = {variable: None for variable in NOT_FOR_WAYLAND}
        changes.update(QT_QPA_PLATFORM="wayland")
        variables = {name: value for name, value in {**os.environ, **changes}.items()
                     if value is not None}
        return processes.start([os.environ["TASTORUN_DRAG_SOURCE"], "source", "another program"],
                               env=variables, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # --- Input ------------------------------------------------------------

    def press(self, name, down):
        self.ask({"keysym": keysym(name), "down": down})

    def key(self, *keys, delay_ms=KEY_DELAY_MS):
        for index, key in enumerate(keys):
            if index:
                time.sleep(delay_ms / 1000)
            *modifiers, name = key.split("+")
            held = [MODIFIERS[m.lower()][0] for m in modifiers]
            for modifier in held:
                self.press(modifier, True)
            self.press(name, True)
            self.press(name, False)
            for modifier in reversed(held):
                self.press(modifier, False)

    def type_text(self, text, delay_ms=TYPE_DELAY_MS):
        for character in text:
            self.press(character, True)
            self.press(character, False)
            time.sleep(delay_ms / 1000)


@session_kind("kwin")
class KwinSession(AccessibleSession):
    """KWin (KDE Plasma) on its virtual backend. It offers data-control.
    /usr/bin/kwin_wayland carries a file capability that fails here
    ("Operation not permitted"): a copy of it, which has none, runs.
    There is no way in for keys (no virtual keyboard), and wl-paste waits
    for ever on an empty clipboard there: it is given half a second."""

    paste_timeout = 0.5

    def start(self):
        self.make_runtime()
        start_accessibility_bus(self)
        kwin = os.path.join(self.folder, "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland") or "/usr/bin/kwin_wayland", kwin)
        width, height = self.screen
        process = self.start_helper("kwin", [
            kwin, "--virtual", "--socket", self.socket_name, "--width", str(width),
            "--height", str(height), "--no-lockscreen", "--no-global-shortcuts",
            "--no-kactivities"], env={**os.environ, "HOME": self.runtime})
        self.wait_socket(process)
        self.start_compositor_helper()

    def key(self, *keys, delay_ms=KEY_DELAY_MS):
        raise Failure("no keys on kwin: it has no virtual keyboard")

    def type_text(self, text, delay_ms=TYPE_DELAY_MS):
        raise Failure("no keys on kwin: it has no virtual keyboard")



def wl_copy_lifetime(text, timeout=5):
    """Copies text with wl-copy and returns how long its copy lived as
    wl-copy itself saw it: from its request to set the clipboard to the
    compositor's word that the copy was cancelled, both from its protocol
    log (seconds; the time wl-copy takes to start, which a loaded machine
    stretches, is left out). Fails when the copy outlives timeout."""
    copier = processes.start(["wl-copy", "--foreground", "--", text],
                             env={**os.environ, "WAYLAND_DEBUG": "1"}, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        _, log = copier.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failure(f"the copy of {text!r} was still there after {timeout:g} s") from None
    finally:
        processes.end(copier)
    # libwayland stamps each line with the wall clock in milliseconds, from
    # microseconds counted in 32 bits (they wrap every 71 minutes).
    stamps = {}
    for line in log.decode(errors="replace").splitlines():
        found = re.match(r"\[\s*([\d.]+)\]\s+(->\s+)?\S+\.(set_selection|cancelled)\(", line)
        if found:
            stamps.setdefault(found.group(3), float(found.group(1)) / 1000)
    check("set_selection" in stamps and "cancelled" in stamps,
          f"wl-copy's log shows no copy of {text!r} and its end:\n"
          f"{log.decode(errors='replace')[-800:]}")
    return (stamps["cancelled"] - stamps["set_selection"]) % (2 ** 32 / 1e6)
