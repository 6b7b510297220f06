# SPDX-License-Identifier: GPL-3.0-or-later
"""The harness of every test that drives the real Tastorun program on a
display server: it starts the server, starts the program on it, presses keys
and reads windows, selections and the saved report as a user would see them.

Writing a test script
---------------------
A script lists its cases as (name, function) pairs and hands them to main();
each function gets a Context and fails by raising (check(), check_equal()
and wait_until() raise Failure):

    from harness import DEFAULT_NAME, check_equal, key, main, type_text

    def typing(context):
        program = context.start()           # the binary, in context.work
        program.answer_name("Анна")         # returns the main window
        program.start_test("привет")        # Space on Start, then the text
        report = program.save_to(context.path("r.txt"))   # -> Report
        report.check_name("Анна")
        check_equal(report.text_lines, ["привет"], "text")

    if __name__ == "__main__":
        main([("typing and saving", typing)])

It is declared in CMake with tastorun_display_test() (tests/cmake/
DisplayTest.cmake) and run as

    PYTHONPATH=tests python3 SCRIPT [--session KIND] BINARY SCREENSHOT_FOLDER

main() starts one session for the whole script and runs the cases on it one
after the other; TASTORUN_CASE=TEXT runs only the cases whose names contain
TEXT. A failed case prints its traceback and the output of every program it
started, and saves a screenshot of the screen as
SCRIPT-CASE-failure.png in the screenshot folder. Options of main() are
passed to the session: screen=(width, height), accessibility=True (the
AT-SPI bus on the session's D-Bus session; see harness.atspi). Every session
has a D-Bus session bus of its own, in DBUS_SESSION_BUS_ADDRESS for the
program (harness.session_bus). Every process the
harness starts is ended when the script ends, even when it is killed
outright (harness.processes keeps a watchdog).

Session kinds (harness.session.Session, one subclass a kind)
-------------------------------------------------------------
- "x11": Xvfb, the us,ru keyboard map, openbox as the window manager.
- "x11-bare": Xvfb and the keyboard map, no window manager: no frames, no
  activation but the program's own, the active window is the focused one.
- "sway": headless sway (wlroots: data-control, virtual keyboard), the
  program on Qt's wayland platform; harness.wayland.
- "mutter": headless mutter (GNOME: no data-control) with its Xwayland,
  keys through its remote-desktop interface, windows from the accessibility
  tree, no screenshots and no pointer; TASTORUN_QT_PLATFORM=xcb runs the
  program as an X11 client of that Xwayland.
- "kwin": KWin's virtual backend (data-control), windows from the
  accessibility tree, no keys, no screenshots.
- "wine": the Windows program under Wine on the "x11" session, in a
  prefix shared by the run's tests, with a Win32 probe for the controls,
  the dialogs and the Windows clipboard (harness.wine).
A kind implements start_server() (Session.start() makes the session's
folder, calls it, then starts the AT-SPI bus when asked; a kind may
override start() itself), program_environment() and the methods below;
stop() ends every helper started with start_helper(); read_announcement()
and wait_ready() wait for a helper to come up. harness.x11 has the X11
kinds. program_command() and prepare_case_folder() let a kind start the
program another way: the Wayland kinds run it, when run as root, as an
unprivileged user from a copy of the binary; the wine kind under Wine and
a time limit. dialog_path() is a path as the program's file dialog takes
it typed in (Wine: Z:\\...). current() is the running
session.

Shortcuts to the current session: key(*keys, delay_ms=40) (xdotool's key
names), type_text(text, delay_ms=20), click(window, (x, y), button=1),
active_window(), activate(window), selection_text(selection),
hold_selection(selection, text) -> SelectionHolder (holding(), owned_at,
wait_lost(timeout), end()), selection_owner(selection) (0 for none),
frame_rect(window), client_rect(window), screen_rect() (Rect),
transient_for(window),
stacking_order(), window_mapped(window), minimise(window), map_window().
Selections are "clipboard" and "primary".

The program driver (Program, from context.start(environment=None))
-------------------------------------------------------------------
process, pid, main_window (set by name_prompt()/answer_name()), running(),
check_running(when), wait_exit(timeout, no_window=TITLE) -> status, stop(),
output(), check_no_sanitizer_report(); windows(title), all_windows(),
wait_window(title, exclude, timeout), wait_active(window),
dialog(title, exclude) (up and focused), wait_window_gone(window),
error_box(), error_box_within(period), close_error_box(box), dialogs(),
check_no_new_dialog(expected=(), period, what) (the quiet period: nothing
else comes up), back_to_main(); the steps:
name_prompt(), answer_name(name=None), start_test(text), open_from_menu(
position, title) with MENU_OPTIONS / MENU_ABOUT, open_save_dialog(),
save_as(path) -> dialog, save_to(path) -> Report, ask_new() -> the save
question, new_without_saving(), exit_via_menu().

Timeouts (harness.checks): WINDOW_TIMEOUT for any awaited window or state,
EXIT_TIMEOUT for the program to end, QUIET_PERIOD for "nothing comes up";
polls every POLL_INTERVAL. No fixed sleeps where a state can be observed.

What a screen reader sees (harness.atspi): accessible_environment(**vars)
for context.start(), snapshot(program) -> Snapshot (window(role, name),
get_window()) of Nodes (find(), find_all(), get(), focused(), states,
extents, text), wait_accessible(program, description, probe), main_frame().
Screenshots read back (harness.images): save_window_screenshot(path, rect),
png_size(), gray_pixels(), mean_difference(), shrink().

Clipboard managers (harness.clipboard_managers): MANAGERS by session kind,
Manager(name, argv, variables, folder) on a D-Bus session of its own with a
fresh home (pids(), check_running(when), end()), server_pid(),
cpu_percent(pids, seconds) with the children they waited for.

The report (harness.report): Report(path) takes a saved report apart
(raw, first_line, name, text_lines, count, seconds, rate; check_name(),
check_text()); expected_bytes(), shown_count(), cp1251_line().
"""

from . import x11  # noqa: F401  (registers the X11 session kinds)
from . import wayland  # noqa: F401  (registers the Wayland session kinds)
from . import wine  # noqa: F401  (registers the wine session kind)
from .checks import (EXIT_TIMEOUT, POLL_INTERVAL, QUIET_PERIOD, WINDOW_TIMEOUT, Failure, check,
                     check_equal, check_folder_holds, wait_steady, wait_until)
from .geometry import Rect
from .processes import tool
from .program import (DEFAULT_NAME, DIALOG_TITLES, MAIN_TITLE, MENU_ABOUT, MENU_OPTIONS,
                      Context, Program, wait_for_file)
from .report import (COUNT_LINE, RATE_LINE, SEPARATOR, Report, cp1251_line, expected_bytes,
                     shown_count)
from .runner import main, run_cases
from .session import SELECTIONS, SelectionHolder, Session, current, session_kind


def key(*keys, **options):
    current().key(*keys, **options)


def type_text(text, **options):
    current().type_text(text, **options)


def click(window, position, button=1):
    current().click(window, position, button)


def active_window():
    return current().active_window()


def activate(window):
    current().activate(window)


def minimise(window):
    current().minimise(window)


def map_window(window):
    current().map_window(window)


def window_mapped(window):
    return current().window_mapped(window)


def stacking_order():
    return current().stacking_order()


def transient_for(window):
    return current().transient_for(window)


def frame_rect(window):
    return current().frame_rect(window)


def client_rect(window):
    return current().client_rect(window)


def screen_rect():
    return current().screen_rect()


def selection_text(selection):
    return current().selection_text(selection)


def hold_selection(selection, text):
    return current().hold_selection(selection, text)


def selection_owner(selection):
    return current().selection_owner(selection)
