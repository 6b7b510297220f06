#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Tastorun for someone who uses the keyboard only, or a screen reader.

What a screen reader is told comes from the program's accessible tree on
the AT-SPI bus: the windows and dialogs with their titles, the editor, the
buttons and the three figures, each figure named with its caption and kept
up to date. Everything is done by keys alone: the name prompt, Start,
typing, Tab to Finish, the menu through Alt and the arrow keys, the message
dialogs, and leaving the program.

Usage: test_keyboard_and_screen_reader.py [--session KIND] TASTORUN_BINARY SCREENSHOT_FOLDER, with
tests/ on PYTHONPATH (see tests/harness).
"""

from harness import (DEFAULT_NAME, EXIT_TIMEOUT, check, check_equal, key, main, shown_count,
                     type_text)
from harness.atspi import accessible_environment, main_frame, wait_accessible

EDITOR = "Текст для набора"
START, FINISH = "Старт", "Финиш"
CAPTIONS = ["Количество знаков", "Время (сек)", "Результат (зн/мин)"]
MENU_BAR = ["Файл", "Настройка", "О программе"]
TYPED = "мир"

# The message dialogs: title, text, button captions in order.
NEW_FILE = ("Confirm", "Вы действительно хотите создать новый файл?", ["&Yes", "&No"])
LEAVE = ("Confirm", "Вы действительно хотите выйти?", ["OK", "Cancel"])
SAVE_FIRST = ("Confirm", "Хотите сохранить этот текст?", ["&Yes", "&No"])
ABOUT = ("Warning", "Эту программу  сделал\nКоманда Tastorun aka tastorun-team\n"
                    "   [Tastorun developers] ", ["OK"])


def caption_matches(name, caption):
    """Qt may or may not pass the mnemonic marker on to the screen reader;
    either way the caption reads the same."""
    return name in (caption, caption.replace("&", ""))


def figure_name(caption, value):
    return f"{caption}: {value}"


# --- What the screen reader sees ------------------------------------------

def check_prompt(seen, title, prompt, value):
    """An input prompt: a dialog titled title with the prompt as a label,
    an entry field named by the prompt, holding value and having the focus,
    and the buttons OK and Cancel."""
    dialog = seen.get_window("dialog", title)
    check("active" in dialog.states, f"the dialog {title!r} is not active")
    dialog.get("label", prompt)
    field = dialog.get("text", prompt)
    check_equal(field.text, value, f"text in the field of {title!r}")
    check(prompt in field.labelled_by, f"the field is not labelled by the prompt {prompt!r}: "
                                       f"{field.labelled_by}")
    check("focused" in field.states and "editable" in field.states,
          f"the field of {title!r} is not an editable field with the focus: {field.summary()}")
    buttons = [n.name for n in dialog.find_all("push button", showing=True)]
    check_equal(buttons, ["OK", "Cancel"], f"buttons of {title!r}")
    return dialog


def message_dialog(seen, title, text, buttons):
    """The active message dialog titled title if it shows text as a label
    and exactly the buttons given, else None."""
    dialog = seen.window("dialog", title)
    if dialog is None or "active" not in dialog.states:
        return None
    labels = [n.name for n in dialog.find_all("label", showing=True)]
    if text not in labels:
        return None
    shown = [n.name for n in dialog.find_all("push button", showing=True)]
    check(len(shown) == len(buttons)
          and all(caption_matches(n, c) for n, c in zip(shown, buttons)),
          f"the dialog {title!r} ({text!r}) has the buttons {shown}, not {buttons}")
    return dialog


def wait_message(program, dialog_spec, exclude=()):
    """Waits for the message dialog both on the screen (an X window with its
    title, active) and for the screen reader."""
    title, text, buttons = dialog_spec
    window = program.dialog(title, exclude=exclude)
    wait_accessible(program, f"the dialog {title!r} reading {text!r}",
                    lambda seen: message_dialog(seen, title, text, buttons))
    return window


def focused_in_main(seen, role, name):
    """The main window is active and the object role/name has the focus."""
    frame = main_frame(seen)
    if frame is None or "active" not in frame.states:
        return None
    return [n for n in frame.focused() if n.role == role and n.name == name]


def active_main_frame(seen):
    frame = main_frame(seen)
    return frame if frame is not None and "active" in frame.states else None


def check_main_window_at_rest(frame):
    """Before Start: the editor read-only, both buttons there, each figure
    announced with its caption and zero."""
    editor = frame.get("text", EDITOR)
    check("read only" in editor.states and "editable" not in editor.states,
          f"the editor is not read-only before Start: {editor.summary()}")
    for caption in (START, FINISH):
        button = frame.get("push button", caption)
        check("focusable" in button.states, f"{caption!r} can't take the focus")
    for caption in CAPTIONS:
        frame.get("label", caption)
        frame.get("label", figure_name(caption, 0))
    items = [n.name for n in frame.find_all("menu item", showing=True) if n.name in MENU_BAR]
    check_equal(items, MENU_BAR, "the menu bar's items")


# --- The case -------------------------------------------------------------

def whole_program_from_the_keyboard(context):
    program = context.start(accessible_environment())

    # The name prompt comes up with the focus in its field.
    program.dialog("Name")
    wait_accessible(program, "the name prompt", lambda seen: main_frame(seen)
                    and check_prompt(seen, "Name", "Введите Ваше имя:", DEFAULT_NAME))

    # Enter takes the proposed name; then Start has the focus.
    main_window = program.answer_name()
    seen = wait_accessible(program, f"{START!r} to have the focus",
                           lambda seen: focused_in_main(seen, "push button", START) and seen)
    check_main_window_at_rest(main_frame(seen))

    # Space presses Start: the editor takes the focus and can be typed in.
    key("space")

    def typing_begun(seen):
        frame = main_frame(seen)
        if not focused_in_main(seen, "text", EDITOR):
            return None
        editor = frame.get("text", EDITOR)
        started = "editable" in editor.states and "read only" not in editor.states
        return started and frame.find("push button", START, showing=True) is None
    wait_accessible(program, "the editor to be open for typing and Start gone", typing_begun)

    # Typing: the count's name, which the screen reader reads, follows.
    count = figure_name(CAPTIONS[0], shown_count([TYPED]))
    type_text(TYPED)

    def counted(seen):
        frame = main_frame(seen)
        editor = frame.get("text", EDITOR) if frame else None
        return editor is not None and editor.text == TYPED and frame.find("label", count)
    wait_accessible(program, f"the editor to hold {TYPED!r} and the count to read {count!r}",
                    counted)

    # Tab goes on to Finish; Space presses it: the editor is read-only again
    # and Finish is gone.
    key("Tab")
    wait_accessible(program, f"{FINISH!r} to have the focus",
                    lambda seen: focused_in_main(seen, "push button", FINISH))
    key("space")

    def finished(seen):
        frame = main_frame(seen)
        if frame is None:
            return None
        editor = frame.get("text", EDITOR)
        return ("read only" in editor.states and "editable" not in editor.states
                and frame.find("push button", FINISH, showing=True) is None)
    wait_accessible(program, "the editor to be read-only and Finish gone", finished)
    # A key now must not change the text; the steps after it show that it
    # was handled.
    type_text("ж")

    # The menu without a mouse: Alt takes the focus to the menu bar's first
    # item, the arrow keys move along it, Enter chooses About.
    key("alt")
    wait_accessible(program, f"the menu item {MENU_BAR[0]!r} to have the focus",
                    lambda seen: focused_in_main(seen, "menu item", MENU_BAR[0]))
    key("Right", "Right")
    wait_accessible(program, f"the menu item {MENU_BAR[2]!r} to have the focus",
                    lambda seen: focused_in_main(seen, "menu item", MENU_BAR[2]))
    key("Return")
    about = wait_message(program, ABOUT)
    key("Return")
    program.wait_window_gone(about)
    program.wait_active(main_window)
    frame = wait_accessible(program, "the main window to be active again", active_main_frame)
    check_equal(frame.get("text", EDITOR).text, TYPED,
                "text after a key typed with the editor read-only")

    # Ctrl+N asks first; N answers No and nothing is cleared.
    key("ctrl+n")
    question = wait_message(program, NEW_FILE)
    key("n")
    program.wait_window_gone(question)
    program.wait_active(main_window)
    frame = wait_accessible(program, "the main window to be active again", active_main_frame)
    check_equal(frame.get("text", EDITOR).text, TYPED, "text after No to New")
    check(frame.find("label", figure_name(CAPTIONS[0], 0)) is None,
          "the count was reset after No to New")

    # Ctrl+X, Enter for OK, N for not saving: the program ends with status 0.
    key("ctrl+x")
    leave = wait_message(program, LEAVE)
    key("Return")
    wait_message(program, SAVE_FIRST, exclude=(leave,))
    key("n")
    check_equal(program.wait_exit(EXIT_TIMEOUT), 0, "exit status")


def open_folder_prompt(program):
    window = program.dialog("Настройка")
    wait_accessible(program, "the folder prompt", lambda seen: check_prompt(
        seen, "Настройка", "Введите каталог, в котором сохранится текст", "c:"))
    return window


# The menu commands from the keyboard: the keys after Alt, the item that
# then has the focus, what Enter on it opens (a function that waits for it
# and returns its window), and the key that closes that again.
MENU_ROUTES = [
    (["Down"], "Новый ...", lambda program: wait_message(program, NEW_FILE), "Escape"),
    (["Right"], "Настройка", open_folder_prompt, "Escape"),
    (["Right", "Right"], "О программе", lambda program: wait_message(program, ABOUT), "Return"),
]


def menu_commands_from_the_keyboard(context):
    program = context.start(accessible_environment())
    main_window = program.answer_name()
    for keys, item, opened, closing_key in MENU_ROUTES:
        key("alt")
        wait_accessible(program, f"the menu item {MENU_BAR[0]!r} to have the focus",
                        lambda seen: focused_in_main(seen, "menu item", MENU_BAR[0]))
        key(*keys)
        wait_accessible(program, f"the menu item {item!r} to have the focus",
                        lambda seen: focused_in_main(seen, "menu item", item))
        key("Return")
        window = opened(program)
        key(closing_key)
        program.wait_window_gone(window)
        program.wait_active(main_window)
        # The focus is back where it was before the menu, so that the user
        # goes on from there: Start has no place in the Tab order, so
        # nothing else brings the keyboard back to it.
        wait_accessible(program, f"{START!r} to have the focus again after {item!r}",
                        lambda seen: focused_in_main(seen, "push button", START))
    # And Space starts the test.
    key("space")
    wait_accessible(program, "the editor to be open for typing",
                    lambda seen: focused_in_main(seen, "text", EDITOR)
                    and "editable" in main_frame(seen).get("text", EDITOR).states)


CASES = [
    ("the whole program from the keyboard, as a screen reader reads it",
     whole_program_from_the_keyboard),
    ("every menu command from the keyboard", menu_commands_from_the_keyboard),
]

if __name__ == "__main__":
    main(CASES, accessibility=True)
