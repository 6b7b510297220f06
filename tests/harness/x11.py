# SPDX-License-Identifier: GPL-3.0-or-later
"""The X11 session kinds: Xvfb on a free display with cookie authentication
and a US + Russian keyboard map (so that Cyrillic text can be typed), and

- "x11": openbox as the window manager, so that windows get frames and real
  activation as on a desktop;
- "x11-bare": no window manager at all; nothing activates a window but the
  program itself.

Input and windows go through xdotool, xprop and xwininfo, the selections
through xclip, the keyboard map and selection owners through libX11 itself
(ctypes), screenshots through ImageMagick's import.
"""

import ctypes
import os
import re
import subprocess
import time

from . import processes
from .checks import check
from .geometry import Rect
from .processes import tool
from .session import KEY_DELAY_MS, TYPE_DELAY_MS, SelectionHolder, Session, session_kind

# Qt on xcb with its own dialogs: no platform theme, no desktop, no Wayland.
NOT_FOR_XCB = ("QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME", "XDG_CURRENT_DESKTOP",
               "XDG_SESSION_TYPE", "WAYLAND_DISPLAY")


def _ere_escape(text):
    return re.sub(r"([.\[\]()*+?{}|^$\\])", r"\\\1", text)


def _info_value(info, label):
    match = re.search(rf"{label}:\s+(-?\d+)", info)
    check(match is not None, f"no {label!r} in xwininfo's output:\n{info}")
    return int(match.group(1))


class _LibX11:
    """The few libX11 calls the session makes itself, each on a display
    connection of its own."""

    _library = None

    @classmethod
    def library(cls):
        if cls._library is None:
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
            cls._library = x11
        return cls._library

    @classmethod
    def call(cls, function):
        """function(x11, display) on a fresh connection, closed afterwards."""
        x11 = cls.library()
        display = x11.XOpenDisplay(None)
        check(display, "cannot open the X display through libX11")
        try:
            return function(x11, display)
        finally:
            x11.XCloseDisplay(display)


class _KeyboardMap:
    """Characters that the US + Russian map lacks, put on spare keys before
    they are typed: xdotool would otherwise bind them for a moment only, and
    the program may read the key after the binding is gone and get
    nothing."""

    def __init__(self):
        self.mapped = {}  # character -> keycode given to it on this server

    @staticmethod
    def needs_key(character):
        code = ord(character)
        ascii_printable = 0x20 <= code < 0x7F
        russian = 0x410 <= code <= 0x44F or code in (0x401, 0x451)
        return not (ascii_printable or russian or character in "\n\t")

    @staticmethod
    def keysym(character):
        code = ord(character)
        return code if 0xA0 <= code <= 0xFF else 0x01000000 + code

    def make_typable(self, text):
        wanted = [c for c in dict.fromkeys(text) if self.needs_key(c) and c not in self.mapped]
        if not wanted:
            return

        def change(x11, display):
            low, high = ctypes.c_int(), ctypes.c_int()
            x11.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
            per = ctypes.c_int()
            count = high.value - low.value + 1
            table = x11.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per))
            used = set(self.mapped.values())
            # Keycode 8 is left alone: some clients take it for "no key".
            spare = [low.value + i for i in range(count)
                     if low.value + i > 8 and low.value + i not in used
                     and not any(table[i * per.value + j] for j in range(per.value))]
            x11.XFree(table)
            check(len(spare) >= len(wanted),
                  f"only {len(spare)} spare keys for the characters {''.join(wanted)!r}")
            for character, keycode in zip(wanted, spare):
                # The same symbol on both levels of both groups (US and Russian).
                symbols = (ctypes.c_ulong * 4)(*[self.keysym(character)] * 4)
                x11.XChangeKeyboardMapping(display, keycode, 4, symbols, 1)
                self.mapped[character] = keycode
            x11.XSync(display, 0)
        _LibX11.call(change)
        # Let clients take in the new map before keys arrive on it.
        time.sleep(0.2)


class XclipHolder(SelectionHolder):
    """xclip holding text on a selection, in the foreground so that it can be
    watched: it says on standard error that it is about to take the
    selection, and ends when another client takes it away."""

    def __init__(self, selection, text):
        self.selection = selection
        self.process = processes.start(
            ["xclip", "-quiet", "-selection", selection, "-i"], stdin=subprocess.PIPE,
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.process.stdin.write(text.encode())
        self.process.stdin.close()
        # Printed right before it sets itself as the owner.
        line = self.process.stderr.readline()
        self.owned_at = time.monotonic()
        check(b"Waiting for selection requests" in line,
              f"xclip did not take the {selection} selection: {line!r}")

    def holding(self):
        return self.process.poll() is None

    def end(self):
        processes.end(self.process)
        self.process.stderr.close()


@session_kind("x11")
class X11Session(Session):
    """Xvfb, the us,ru keyboard map and openbox."""

    def start_server(self):
        folder = self.folder
        # A fresh cookie. The server accepts every cookie in its file,
        # whichever display the entry names, so its file is written before
        # the number is known.
        cookie = os.urandom(16).hex()
        server_auth = os.path.join(folder, "server-auth")
        client_auth = os.path.join(folder, "Xauthority")
        open(server_auth, "wb").close()
        open(client_auth, "wb").close()
        tool("xauth", "-q", "-f", server_auth, "add", ":0", "MIT-MAGIC-COOKIE-1", cookie)

        # Xvfb picks the first free display number itself (servers started
        # in parallel don't collide) and writes it once it accepts clients.
        read_end, write_end = os.pipe()
        width, height = self.screen
        try:
            xvfb = self.start_helper(
                "xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                         f"{width}x{height}x24", "-nolisten", "tcp", "-auth", server_auth,
                         "-noreset"], pass_fds=(write_end,))
            os.close(write_end)
            number = int(self.read_announcement(read_end, xvfb, "Xvfb"))
        finally:
            os.close(read_end)

        os.environ["DISPLAY"] = f":{number}"
        os.environ["XAUTHORITY"] = client_auth
        tool("xauth", "-q", "add", os.environ["DISPLAY"], "MIT-MAGIC-COOKIE-1", cookie)
        self.wait_ready("Xvfb", xvfb, lambda: tool("xprop", "-root", "_NET_SUPPORTED",
                                                    check_status=False).returncode == 0)

        # Configuration of its own, so that nobody's settings play a part:
        # for the window manager, and for Qt (whose file dialog remembers
        # the last folder); and data of its own, so that nothing lands in
        # the user's (GTK's dialog adds each file saved to the recent files).
        for variable, name in (("XDG_CONFIG_HOME", "config"), ("XDG_CACHE_HOME", "cache"),
                               ("XDG_DATA_HOME", "data"), ("XDG_STATE_HOME", "state")):
            os.environ[variable] = os.path.join(folder, name)
            os.makedirs(os.environ[variable])
        os.environ["XDG_RUNTIME_DIR"] = os.path.join(folder, "runtime")
        os.mkdir(os.environ["XDG_RUNTIME_DIR"], 0o700)
        for variable in NOT_FOR_XCB:
            os.environ.pop(variable, None)

        result = tool("setxkbmap", "-layout", "us,ru", check_status=False)
        if result.returncode != 0:
            raise self.failure(f"setxkbmap -layout us,ru failed: {result.stderr.decode()}")
        self.keyboard = _KeyboardMap()
        self.start_window_manager()

    def start_window_manager(self):
        os.environ.pop("SESSION_MANAGER", None)
        openbox = self.start_helper("openbox", ["openbox", "--sm-disable"])
        self.wait_ready("openbox", openbox, lambda: b"window id" in tool(
            "xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check_status=False).stdout)

    def program_environment(self):
        return {variable: None for variable in NOT_FOR_XCB}

    # --- Input ------------------------------------------------------------

    def xdotool(self, *args, check_status=True):
        return tool("xdotool", *args, check_status=check_status)

    def key(self, *keys, delay_ms=KEY_DELAY_MS):
        self.xdotool("key", "--delay", str(delay_ms), *keys)

    def type_text(self, text, delay_ms=TYPE_DELAY_MS):
        self.keyboard.make_typable(text)
        self.xdotool("type", "--delay", str(delay_ms), "--", text)

    def click(self, window, position, button=1):
        x, y = position
        self.xdotool("mousemove", "--window", str(window), str(x), str(y), "click", str(button))

    # --- Windows ----------------------------------------------------------

    def windows(self, title=None):
        pattern = "" if title is None else f"^{_ere_escape(title)}$"
        result = self.xdotool("search", "--onlyvisible", "--name", pattern, check_status=False)
        ids = [int(word) for word in result.stdout.split()]
        return ids if title is None else [w for w in ids if self.window_title(w) == title]

    def window_title(self, window):
        result = self.xdotool("getwindowname", str(window), check_status=False)
        if result.returncode != 0:
            return None
        return result.stdout.decode(errors="replace").rstrip("\n")

    def window_pid(self, window):
        result = self.xdotool("getwindowpid", str(window), check_status=False)
        return int(result.stdout) if result.returncode == 0 and result.stdout.strip() else None

    def active_window(self):
        result = self.xdotool("getactivewindow", check_status=False)
        return int(result.stdout) if result.returncode == 0 and result.stdout.strip() else None

    def activate(self, window):
        self.xdotool("windowactivate", "--sync", str(window))

    def minimise(self, window):
        self.xdotool("windowminimize", "--sync", str(window))

    def map_window(self, window):
        self.xdotool("windowmap", "--sync", str(window))

    def window_mapped(self, window):
        info = tool("xwininfo", "-id", str(window), check_status=False).stdout.decode()
        return "IsViewable" in info

    def root_property(self, name):
        return tool("xprop", "-root", name).stdout.decode()

    def window_property(self, window, name):
        return tool("xprop", "-id", str(window), name).stdout.decode()

    def stacking_order(self):
        text = self.root_property("_NET_CLIENT_LIST_STACKING")
        return [int(word, 16) for word in re.findall(r"0x[0-9a-fA-F]+", text)]

    def transient_for(self, window):
        match = re.search(r"window id # (0x[0-9a-fA-F]+)",
                          self.window_property(window, "WM_TRANSIENT_FOR"))
        return int(match.group(1), 16) if match else None

    def client_rect(self, window):
        info = tool("xwininfo", "-id", str(window)).stdout.decode()
        return Rect(_info_value(info, "Absolute upper-left X"),
                    _info_value(info, "Absolute upper-left Y"),
                    _info_value(info, "Width"), _info_value(info, "Height"))

    def frame_extents(self, window):
        """(left, right, top, bottom) of the window manager's frame."""
        extents = re.search(r"= (\d+), (\d+), (\d+), (\d+)",
                            self.window_property(window, "_NET_FRAME_EXTENTS"))
        check(extents is not None, f"window {window} has no frame extents")
        return tuple(int(extents.group(i)) for i in range(1, 5))

    def frame_rect(self, window):
        client = self.client_rect(window)
        left, right, top, bottom = self.frame_extents(window)
        return Rect(client.x - left, client.y - top,
                    client.width + left + right, client.height + top + bottom)

    def screen_rect(self):
        info = tool("xwininfo", "-root").stdout.decode()
        return Rect(0, 0, _info_value(info, "Width"), _info_value(info, "Height"))

    # --- Selections -------------------------------------------------------

    def selection_text(self, selection):
        result = tool("xclip", "-o", "-selection", selection, check_status=False, timeout=5)
        if result.returncode != 0 or not result.stdout:
            return None
        return result.stdout.decode(errors="replace")

    def hold_selection(self, selection, text):
        return XclipHolder(selection, text)

    def selection_owner(self, selection):
        def owner(x11, display):
            atom = x11.XInternAtom(display, selection.upper().encode(), 0)
            return x11.XGetSelectionOwner(display, atom)
        return _LibX11.call(owner)

    def set_xft_dpi(self, dpi):
        """Puts Xft.dpi (None: nothing) into the server's resource database,
        as a desktop does for a high-density screen; Qt reads it when a
        program starts."""
        tool("xrdb", "-remove")
        if dpi is not None:
            tool("xrdb", "-merge", input_bytes=f"Xft.dpi: {dpi}\n".encode())
            listed = tool("xrdb", "-query").stdout.decode()
            check(f"Xft.dpi:\t{dpi}" in listed, f"xrdb did not take Xft.dpi: {listed!r}")

    # --- The screen -------------------------------------------------------

    def screenshot(self, path, rect=None):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        crop = [] if rect is None else ["-crop", f"{rect.width}x{rect.height}+{rect.x}+{rect.y}",
                                        "+repage"]
        tool("import", "-window", "root", *crop, path, timeout=60)


@session_kind("x11-bare")
class BareX11Session(X11Session):
    """Xvfb and the keyboard map, no window manager: windows have no frames,
    nothing activates them, and the keyboard focus is wherever the programs
    put it."""

    has_window_manager = False

    def start_window_manager(self):
        pass

    def active_window(self):
        # Without a window manager there is no _NET_ACTIVE_WINDOW: the
        # window with the input focus (its top-level window) stands for it.
        result = self.xdotool("getwindowfocus", check_status=False)
        return int(result.stdout) if result.returncode == 0 and result.stdout.strip() else None

    def activate(self, window):
        self.xdotool("windowraise", str(window))
        self.xdotool("windowfocus", "--sync", str(window))

    def stacking_order(self):
        # The root window's children, which X lists from bottom to top.
        info = tool("xwininfo", "-root", "-children").stdout.decode()
        return [int(word, 16) for word in re.findall(r"^\s+(0x[0-9a-fA-F]+)", info, re.M)]

    def frame_extents(self, window):
        return (0, 0, 0, 0)
