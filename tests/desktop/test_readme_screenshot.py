#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The picture for the README: the main window, frame and all, at scale 1
in the middle of a typing test, with Russian text typed and the seconds and
the rate already above zero. It is saved as readme.png in the screenshots
folder, once the screen reader's view confirms that the window shows all
that; docs/screenshot.png is a copy of a good one.

Usage: test_readme_screenshot.py [--session KIND] TASTORUN_BINARY SCREENSHOT_FOLDER, with
tests/ on PYTHONPATH (see tests/harness).
"""

import os
import re

from harness import check, check_equal, frame_rect, key, main, screen_rect, shown_count, type_text
from harness.atspi import accessible_environment, main_frame, wait_accessible
from harness.images import save_window_screenshot

NAME = "Анна Смирнова"
LINES = ["Съешь же ещё этих мягких французских булок, да выпей чаю.",
         "Широкая электрификация южных губерний даст мощный толчок"]
# The rate is worked out at a key press once a second has passed; the last
# characters are typed after the clock shows this many seconds.
SECONDS_BEFORE_LAST_KEYS = 2
LAST_KEYS = 8
# Times the last character is typed again for a picture whose figures agree.
ATTEMPTS = 5
EDITOR = "Текст для набора"
COUNT, SECONDS, RATE = "Количество знаков", "Время (сек)", "Результат (зн/мин)"


def figure(frame, caption):
    """The number that the figure under caption shows, from its name."""
    pattern = re.compile(re.escape(caption) + r": (\d+)")
    values = [int(m.group(1)) for m in (pattern.fullmatch(n.name)
                                        for n in frame.find_all("label", showing=True)) if m]
    check(len(values) == 1, f"{len(values)} figures named after {caption!r}")
    return values[0]


def readme_screenshot(context):
    program = context.start(accessible_environment())
    window = program.answer_name(NAME)
    key("space")
    text = "\n".join(LINES)
    type_text(LINES[0])
    key("Return")
    type_text(LINES[1][:-LAST_KEYS])
    wait_accessible(program, f"the clock to show {SECONDS_BEFORE_LAST_KEYS} seconds",
                    lambda seen: main_frame(seen)
                    and figure(main_frame(seen), SECONDS) >= SECONDS_BEFORE_LAST_KEYS,
                    timeout=30)
    type_text(LINES[1][-LAST_KEYS:])

    count = shown_count(LINES)

    def shows_all(seen):
        frame = main_frame(seen)
        if frame is None or frame.get("text", EDITOR).text != text:
            return None
        return (figure(frame, COUNT) == count and figure(frame, RATE) > 0
                and figure(frame, SECONDS) > 0 and frame)

    # The rate is worked out at a key press, the seconds go on: the picture
    # is taken when the rate shown is the one for the seconds shown, and
    # kept when the seconds have not moved on while it was taken. Otherwise
    # the last character is typed again, which works the rate out anew.
    outer = frame_rect(window)
    check(screen_rect().contains(outer), f"the window {outer} is not wholly on the screen")
    path = os.path.join(context.screenshots, "readme.png")
    # On a busy machine the seconds may move on before every reading; then
    # the last picture stands, its figures as the program showed them.
    for attempt in range(ATTEMPTS):
        frame = wait_accessible(program, "the typed text, its count, the seconds and a rate",
                                shows_all)
        seconds, rate = figure(frame, SECONDS), figure(frame, RATE)
        consistent = rate == count * 60 // seconds
        if consistent or attempt == ATTEMPTS - 1:
            size = save_window_screenshot(path, outer)
            after = wait_accessible(program, "the main window", main_frame)
            if figure(after, SECONDS) == seconds or attempt == ATTEMPTS - 1:
                print(f"count {count}, seconds {seconds}, rate {rate}"
                      + ("" if consistent else " (the seconds moved on after the last key)"))
                check_equal(size, (outer.width, outer.height), "screenshot size")
                check(program.running(), "the program ended")
                return
        key("BackSpace")
        type_text(text[-1])


CASES = [("README screenshot in the middle of a typing test", readme_screenshot)]

if __name__ == "__main__":
    main(CASES, accessibility=True)
