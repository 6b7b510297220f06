# SPDX-License-Identifier: GPL-3.0-or-later
"""What the wine tests read of Tastorun's Windows program through the probe
(harness.wine): its main window, the figures under their captions, the
editor's text, the dialogs' texts and buttons; and the steps that many of
their cases begin with (the program started and named, a test started, a
command's question answered). Imported by the scripts beside it."""

import os

from harness import MAIN_TITLE, Failure, check, check_equal, click, key, wait_until
from harness.wine import DIALOG_CLASS, probe

FORM_CLASS = "TastorunForm"
MENU_CLASS = "#32768"
EDITOR_CLASSES = ("Edit", "RICHEDIT50W", "RichEdit20W")
# The captions and the figures: text the program keeps and draws itself.
LABEL_CLASS = "TastorunLabel"
CAPTIONS = {"count": "Количество знаков", "seconds": "Время (сек)",
            "rate": "Результат (зн/мин)"}
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "widgets", "fixtures")


def fixture(name):
    with open(os.path.join(FIXTURES, name), "rb") as file:
        return file.read()


def main_hwnd():
    return probe().window(MAIN_TITLE, FORM_CLASS).hwnd


def editor(hwnd):
    found = [c for c in probe().controls(hwnd) if c.window_class in EDITOR_CLASSES]
    check_equal(len(found), 1, "editors in the main window")
    return found[0].hwnd


def editor_text(hwnd):
    return probe().text(editor(hwnd)).replace("\r\n", "\n")


class Figures:
    """The three figures of the main window, each read from the label
    under its caption."""

    def __init__(self, hwnd):
        statics = [c for c in probe().controls(hwnd) if c.window_class == LABEL_CLASS]
        rects = {c.hwnd: probe().rect(c.hwnd) for c in statics}
        captions = {name: next((c for c in statics if c.text == text), None)
                    for name, text in CAPTIONS.items()}
        check(all(captions.values()), f"captions missing from the main window: {statics}")
        values = [c for c in statics if c not in captions.values()]
        self.labels = {}
        for name, caption in captions.items():
            left, top = rects[caption.hwnd][:2]
            below = [c for c in values if rects[c.hwnd][1] > top]
            check(below, f"no figure under {caption.text!r}")
            self.labels[name] = min(below, key=lambda c: (abs(rects[c.hwnd][0] - left),
                                                          rects[c.hwnd][1])).hwnd

    def read(self):
        """{"count": ..., "seconds": ..., "rate": ...} as shown now."""
        shown = {name: probe().text(label) for name, label in self.labels.items()}
        check(all(text.isdigit() for text in shown.values()), f"figures shown: {shown}")
        return {name: int(text) for name, text in shown.items()}


def dialog(title):
    """Waits for the dialog (class #32770) titled title; returns its hwnd."""
    return probe().window(title, DIALOG_CLASS).hwnd


def texts(hwnd):
    """The texts of the window's visible controls, in their order."""
    return [c.text for c in probe().controls(hwnd) if c.visible and c.text]


def wait_editor_text(hwnd, text, timeout=10):
    seen = [None]

    def arrived():
        seen[0] = editor_text(hwnd)
        return seen[0] == text
    try:
        wait_until(f"{text!r} in the editor", arrived, timeout=timeout)
    except Failure as failure:
        raise Failure(f"{failure}; it holds {seen[0]!r}") from None


# Where the menu bar's entries and the File menu's items sit, in the main
# window's coordinates under Wine (its menu bar is inside the X window).
MENU_FILE = (17, 10)
MENU_OPTIONS = (80, 10)
MENU_ABOUT = (164, 10)
FILE_ITEMS = {"new": (38, 29), "save": (38, 47), "exit": (38, 63)}
# The same items' shortcuts.
SHORTCUTS = {"new": "ctrl+n", "save": "ctrl+s", "exit": "ctrl+x"}
QUESTION_NEW = "Вы действительно хотите создать новый файл?"
QUESTION_SAVE = "Хотите сохранить этот текст?"
QUESTION_EXIT = "Вы действительно хотите выйти?"
# The question New and Exit ask first, and the key that says yes to it.
CONFIRMATIONS = {"new": (QUESTION_NEW, "y"), "exit": (QUESTION_EXIT, "Return")}


def file_menu(program, item):
    """Opens the File menu with a click and clicks the item."""
    click(program.main_window, MENU_FILE)
    # The menu is a window of its own (class #32768), up once Wine has
    # mapped it.
    wait_until("the File menu", lambda: [w for w in probe().windows()
                                         if w.window_class == MENU_CLASS], timeout=5)
    click(program.main_window, FILE_ITEMS[item])


def question(program, text):
    """Waits for the question (title Confirm) that asks text to have the
    focus; returns its hwnd."""
    def asked():
        for row in probe().windows("Confirm"):
            if text in texts(row.hwnd):
                return row.hwnd
        return None
    hwnd = wait_until(f"the question {text!r}", asked)
    wait_until("the question to have the focus",
               lambda: program.session.window_title(program.session.active_window()) == "Confirm")
    return hwnd


def confirm(program, command):
    """Once New or Exit (command: "new", "exit") has been given, waits for
    its question and says yes; returns the question that follows, whether
    to save the text, once it has the focus."""
    text, yes = CONFIRMATIONS[command]
    question(program, text)
    key(yes)
    return question(program, QUESTION_SAVE)


# --- The steps that cases begin with ------------------------------------

def start_named(context, name=None):
    """Starts the program and answers its name prompt (name typed over the
    proposed one, or that one kept when name is None); returns (program,
    the main window's hwnd) once the main window has the focus."""
    program = context.start()
    program.answer_name(name)
    return program, main_hwnd()


def start_typing(context, text):
    """start_named(context), then Start pressed and text typed; returns
    (program, hwnd) once the editor holds text."""
    program, hwnd = start_named(context)
    program.start_test(text)
    wait_editor_text(hwnd, text)
    return program, hwnd

