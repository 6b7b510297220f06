#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The save dialog each kind of desktop gives the program: Qt's own (no
platform theme, as Qt 6 programs get on KDE Plasma 5), GTK's (Qt's GTK
platform theme, as on GNOME, Xfce, Cinnamon and MATE) and the XDG desktop
portal's (as in a sandbox), with its GTK and with its KDE back end, started
by a private D-Bus session. With each of them: the file written is the file
the dialog showed, replacing a file is asked about exactly once, also when
the default extension was added after the dialog had closed, and a whole
session leaves nothing of the program's in the user's folders.

Usage: test_file_dialogs.py [--session KIND] TASTORUN_BINARY SCREENSHOT_FOLDER,
with tests/ on PYTHONPATH (see tests/harness).
"""

import os

from harness import (DEFAULT_NAME, Context, Report, check_equal, check_folder_holds, current, key,
                     main, type_text, wait_for_file, wait_until)
from harness import processes

TITLE = "Save ..."
TEXT = "проба диалога"
QUOTED_NAME = 'Иван "Ваня" Петров'
EARLIER_BYTES = "Прежнее содержимое\r\n".encode("cp1251")
# GTK keeps settings of its own (the file chooser's view, its window size)
# unless told to keep them in memory; on a desktop they are the desktop's.
GTK_ENVIRONMENT = {"GDK_BACKEND": "x11", "GSETTINGS_BACKEND": "memory"}
USER_FOLDERS = {"HOME": "home", "XDG_CONFIG_HOME": "config", "XDG_CACHE_HOME": "cache",
                "XDG_DATA_HOME": "data", "XDG_STATE_HOME": "state",
                "XDG_RUNTIME_DIR": "runtime"}


def session():
    return current()


class QtsDialog:
    """Qt's own file dialog, in the program's process; it asks before
    replacing with a message box of Qt's, Yes or No, also for a name it
    adds the extension to."""

    name = "Qt's dialog"
    kind = "qt"
    title = TITLE
    replace_key = "alt+y"
    # The question for "r" where r.txt exists, and its No and Yes.
    extension_question = TITLE
    extension_no, extension_yes = "alt+n", "alt+y"
    # What is left in the user's folders after a session.
    leftovers = []
    # Whether the dialog refuses a name with quotes as a list of names.
    refuses_quotes = False

    def environment(self, context):
        return {}

    def dialog_windows(self, program):
        return program.windows(self.title)


class GtksDialog(QtsDialog):
    """GTK's file chooser, in the program's process; its own question before
    replacing has Cancel and Replace. It returns "r" as typed: the extension
    is added after it has closed, and the program asks."""

    name = "GTK's dialog"
    kind = "gtk"
    replace_key = "alt+r"
    # GTK's file chooser adds every file saved with it to the desktop's list
    # of recent files (even with recent files switched off it writes the
    # list, emptied), and makes the folder it keeps its server list in. Both
    # are GTK's and the desktop's; the program writes nothing of its own.
    leftovers = ["config/gtk-3.0/", "data/recently-used.xbel"]

    def environment(self, context):
        return {"QT_QPA_PLATFORMTHEME": "gtk3", **GTK_ENVIRONMENT}


class PortalsDialog(GtksDialog):
    """The desktop portal's file chooser with its GTK back end: GTK's, shown
    by the portal's own process. The portal keeps the desktop's recent files
    in the desktop's home, which the case gives a folder of its own."""

    name = "the portal's dialog"
    kind = "portal"
    desktop = "GNOME"
    # Qt's portal theme builds GTK's dialog in the program as a stand-in for
    # a portal that fails, and so GTK's empty folder comes all the same.
    leftovers = ["config/gtk-3.0/"]

    def environment(self, context):
        return {"QT_QPA_PLATFORMTHEME": "xdgdesktopportal", "XDG_CURRENT_DESKTOP": self.desktop,
                "DBUS_SESSION_BUS_ADDRESS": context.desktop_bus(self.desktop),
                **GTK_ENVIRONMENT}

    def dialog_windows(self, program):
        return session().windows(self.title)


class KdePortalsDialog(PortalsDialog):
    """The portal with its KDE back end: KDE's file dialog, which adds the
    filter's extension itself and so asks itself about r.txt (Cancel or
    Overwrite). KDE puts the portal's name after the titles. It reads
    quotes in the name as a list of files and refuses the proposed name
    ("You can only select one file"); the program can do nothing about that
    in another program's dialog, but must write no other file instead."""

    name = "the KDE portal's dialog"
    kind = "kde-portal"
    desktop = "KDE"
    title = TITLE + " — Portal"
    replace_key = "alt+o"
    extension_question = "Overwrite File? — Portal"
    extension_no, extension_yes = "Escape", "alt+o"
    leftovers = []
    refuses_quotes = True

    def dialog_windows(self, program):
        # xdotool's search does not match the title's dash: compared here.
        return [w for w in session().windows() if session().window_title(w) == self.title]


# TASTORUN_FILE_DIALOG=qt, gtk, portal or kde-portal runs the cases with
# that dialog only.
DIALOGS = [dialog for dialog in (QtsDialog(), GtksDialog(), PortalsDialog(), KdePortalsDialog())
           if os.environ.get("TASTORUN_FILE_DIALOG", dialog.kind) == dialog.kind]


class DialogContext(Context):
    """A case with one kind of dialog. For the portal's, a D-Bus session of
    its own: the portal and its GTK back end are started by the bus when the
    program first asks for a file, with a desktop home of their own."""

    def __init__(self, *args):
        super().__init__(*args)
        self.bus = None

    def desktop_bus(self, desktop):
        if self.bus is None:
            home = os.path.join(self.folder, "desktop")
            os.makedirs(os.path.join(home, "runtime"), 0o700)
            address = f"unix:path={os.path.join(home, 'bus')}"
            variables = dict(os.environ, HOME=home, XDG_CURRENT_DESKTOP=desktop,
                             XDG_CONFIG_HOME=os.path.join(home, "config"),
                             XDG_DATA_HOME=os.path.join(home, "data"),
                             XDG_RUNTIME_DIR=os.path.join(home, "runtime"),
                             **GTK_ENVIRONMENT)
            with open(os.path.join(self.folder, "bus.log"), "wb") as log:
                self.bus = processes.start(
                    ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                     f"--address={address}"], env=variables, stdout=log, stderr=log)
            wait_until("the desktop's D-Bus session",
                       lambda: os.path.exists(os.path.join(home, "bus")))
            self.bus_address = address
        return self.bus_address

    def close(self):
        super().close()
        if self.bus is not None:
            processes.end(self.bus)


def start(context, dialog, environment=None):
    program = context.start({**dialog.environment(context), **(environment or {})})
    return program


def open_dialog(program, dialog, exclude=()):
    """Ctrl+S; waits for the save dialog to come up with the focus."""
    key("ctrl+s")
    return wait_dialog(program, dialog, exclude)


def wait_dialog(program, dialog, exclude=()):
    """Waits for a save dialog (not one of exclude) to have the focus."""
    def focused():
        program.check_running("while the save dialog was awaited")
        active = session().active_window()
        return active if active in dialog.dialog_windows(program) and active not in exclude \
            else None
    return wait_until("the save dialog to have the focus", focused)


def wait_question(program, dialog_window):
    """Waits for a window other than the save dialog and the main window to
    take the focus: a question before a file is replaced. Returns it."""
    def asked():
        program.check_running("while a question was awaited")
        active = session().active_window()
        return active if active not in (None, dialog_window, program.main_window) else None
    return wait_until("a question before replacing the file", asked)


def wait_dialog_gone(program, dialog, window):
    wait_until("the save dialog to close",
               lambda: window not in dialog.dialog_windows(program))


def read(path):
    with open(path, "rb") as file:
        return file.read()


def typing(context, dialog, name=None, environment=None):
    program = start(context, dialog, environment)
    program.answer_name(name)
    program.start_test(TEXT)
    return program


def proposed_name_with_quotes(dialog):
    """A user name with double quotes: the dialog proposes it with ".txt",
    and Enter writes that very file (Qt's dialog read the quotes as a list of
    names and wrote "Ваня.txt")."""
    def case(context):
        program = typing(context, dialog, QUOTED_NAME)
        window = open_dialog(program, dialog)
        key("Return")
        if dialog.refuses_quotes:
            wait_question(program, window)
            key("Return")
            wait_dialog(program, dialog)
            key("Escape")
            wait_dialog_gone(program, dialog, window)
            program.back_to_main()
            check_equal(os.listdir(context.work), [], "files written")
            return
        wait_dialog_gone(program, dialog, window)
        path = context.path(QUOTED_NAME + ".txt")
        wait_for_file(path)
        program.back_to_main()
        Report(path).check_name(QUOTED_NAME)
        check_equal(os.listdir(context.work), [QUOTED_NAME + ".txt"], "files written")
    return case


def extension_added_to_an_existing_name(dialog):
    """"r" typed where r.txt exists: the file to replace is r.txt, so that is
    asked about, by the dialog or, where the extension was added after it
    closed, by the program in the dialog's title. No goes back to a save
    dialog, which Escape cancels, r.txt untouched; Yes the next time
    replaces it."""
    def case(context):
        path = context.path("r.txt")
        with open(path, "wb") as file:
            file.write(EARLIER_BYTES)
        program = typing(context, dialog)

        for answer in (dialog.extension_no, dialog.extension_yes):
            window = open_dialog(program, dialog)
            key("ctrl+a")
            type_text("r")
            key("Return")
            question = wait_question(program, window)
            check_equal(session().window_title(question), dialog.extension_question,
                        "the question's title")
            key(answer)
            if answer == dialog.extension_no:
                wait_dialog(program, dialog, exclude=(question,))
                check_equal(read(path), EARLIER_BYTES, "r.txt after No")
                key("Escape")
                wait_until("every save dialog to close", lambda: not dialog.dialog_windows(program))
                program.back_to_main()
                check_equal(read(path), EARLIER_BYTES, "r.txt after No and Escape")

        wait_until("r.txt to be replaced", lambda: read(path) != EARLIER_BYTES)
        program.back_to_main()
        Report(path).check_text(TEXT)
        check_folder_holds(context.work, ["r.txt"], "files in the folder")
    return case


def existing_name_typed_in_full(dialog):
    """"r.txt" typed where it exists: the dialog asks itself, once; after its
    Replace no other question comes and the report replaces the file."""
    def case(context):
        path = context.path("r.txt")
        with open(path, "wb") as file:
            file.write(EARLIER_BYTES)
        program = typing(context, dialog)
        window = open_dialog(program, dialog)
        key("ctrl+a")
        type_text("r.txt")
        key("Return")
        wait_question(program, window)
        key(dialog.replace_key)
        wait_until("r.txt to be replaced", lambda: read(path) != EARLIER_BYTES)
        program.back_to_main()
        program.check_no_new_dialog(what="after the report was written")
        Report(path).check_text(TEXT)
    return case


def user_folders(context):
    """Empty folders for the home and every XDG folder of the user."""
    base = os.path.join(context.folder, "user")
    folders = {variable: os.path.join(base, name) for variable, name in USER_FOLDERS.items()}
    for folder in folders.values():
        os.makedirs(folder, 0o700)
    return base, folders


def everything_under(base):
    found = []
    for root, folders, files in os.walk(base):
        relative = os.path.relpath(root, base)
        for name in files:
            found.append(os.path.join(relative, name))
        if not folders and not files and root != base and relative not in USER_FOLDERS.values():
            found.append(relative + "/")
    return sorted(found)


def nothing_left_behind(dialog):
    """A whole session (the name, typing, two saves through the dialog, Exit)
    with the home and every XDG folder empty at the start: the report is the
    only file written; Qt's file dialog keeps its history and view in
    memory instead of QtProject.conf."""
    def case(context):
        base, folders = user_folders(context)
        program = typing(context, dialog, environment=folders)
        for use in ("first", "again"):
            window = open_dialog(program, dialog)
            key("Return")
            if use == "again":
                wait_question(program, window)
                key(dialog.replace_key)
            wait_dialog_gone(program, dialog, window)
            program.back_to_main()
        path = context.path(DEFAULT_NAME + ".txt")
        wait_for_file(path)
        program.exit_via_menu()
        check_equal(os.listdir(context.work), [DEFAULT_NAME + ".txt"], "files written")
        check_equal(everything_under(base), sorted(dialog.leftovers),
                    "what the session left in the user's folders")
    return case


CASES = [(f"{title} with {dialog.name}", make(dialog))
         for dialog in DIALOGS
         for title, make in (("a proposed name with quotes", proposed_name_with_quotes),
                             ("the extension added to an existing name",
                              extension_added_to_an_existing_name),
                             ("an existing name typed in full", existing_name_typed_in_full),
                             ("nothing left behind", nothing_left_behind))]

if __name__ == "__main__":
    main(CASES, DialogContext)
