# SPDX-License-Identifier: GPL-3.0-or-later
"""The result report the program saves: a reader that fails on any
deviation from its layout, and the bytes a report must have."""

import re

from .checks import Failure, check, check_equal

SEPARATOR = "=" * 25
COUNT_LINE = re.compile(r"Вы написали (\d+) байт за (\d+) сек\.")
RATE_LINE = re.compile(r"Ваш результат: (\d+) \(зн/мин\)")


def cp1251_line(text):
    """text as the report writes it: Windows-1251, each character it cannot
    hold as one '?'."""
    return text.encode("cp1251", errors="replace")


def shown_count(lines):
    """The character count the program shows after lines were typed, line by
    line with Return between them: the length before the last key, each line
    break counting two."""
    length = sum(len(line) for line in lines) + 2 * (len(lines) - 1)
    last_key = 1 if lines[-1] else 2
    return length - last_key


def expected_bytes(name, text_lines, count, seconds, rate):
    """A whole report as the program must write it."""
    lines = [f"{name}:", SEPARATOR, *text_lines, SEPARATOR,
             f"Вы написали {count} байт за {seconds} сек.",
             f"Ваш результат: {rate} (зн/мин)"]
    return "".join(line + "\r\n" for line in lines).encode("cp1251")


class Report:
    """A result report file taken apart: Windows-1251 lines ending CR LF,
    the name with a colon, a separator, the text, a separator, the count
    and time, the rate. raw holds the file's bytes, first_line the name
    line's bytes."""

    def __init__(self, path):
        with open(path, "rb") as file:
            self.raw = file.read()
        check(self.raw.endswith(b"\r\n"), f"{path} does not end with CR LF: {self.raw!r}")
        raw_lines = self.raw[:-2].split(b"\r\n")
        for line in raw_lines:
            check(b"\r" not in line and b"\n" not in line,
                  f"{path} has a line break other than CR LF: {self.raw!r}")
        check(len(raw_lines) >= 6, f"{path} has fewer than six lines: {raw_lines!r}")
        try:
            lines = [line.decode("cp1251") for line in raw_lines]
        except UnicodeDecodeError as error:
            raise Failure(f"{path} is not Windows-1251: {error}; "
                                 f"bytes {self.raw!r}") from None
        self.first_line = raw_lines[0]
        check(lines[0].endswith(":"), f"{path}: first line {lines[0]!r} does not end with ':'")
        self.name = lines[0][:-1]
        check_equal(lines[1], SEPARATOR, f"{path}: second line")
        check_equal(lines[-3], SEPARATOR, f"{path}: line after the text")
        self.text_lines = lines[2:-3]
        count = COUNT_LINE.fullmatch(lines[-2])
        check(count is not None, f"{path}: count line {lines[-2]!r} is not in the expected form")
        rate = RATE_LINE.fullmatch(lines[-1])
        check(rate is not None, f"{path}: rate line {lines[-1]!r} is not in the expected form")
        self.count = int(count.group(1))
        self.seconds = int(count.group(2))
        self.rate = int(rate.group(1))

    def check_name(self, name):
        check_equal(self.first_line, cp1251_line(name) + b":", "the report's first line")

    def check_text(self, text):
        """The text lines must be text's lines as Windows-1251 holds them."""
        expected = [cp1251_line(line).decode("cp1251") for line in text.split("\n")]
        check_equal(self.text_lines, expected, "the report's text")
