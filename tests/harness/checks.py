# SPDX-License-Identifier: GPL-3.0-or-later
"""Failing a case, and waiting for a state that can be observed: the one
timeout policy of every display-server test."""

import os
import time

POLL_INTERVAL = 0.05   # seconds between two looks at the screen
WINDOW_TIMEOUT = 20.0  # seconds a window (or any awaited state) may take to come or go
EXIT_TIMEOUT = 10.0    # seconds the program may take to end when told to
STOP_TIMEOUT = 5.0     # seconds from terminate to kill when a case ends
QUIET_PERIOD = 0.8     # seconds a window that must not come up is watched for
TOOL_TIMEOUT = 30      # seconds one call of a command line tool may take
READINESS_TIMEOUT = 30  # seconds a display server or its helpers may take to come up


class Failure(AssertionError):
    """What a case raises when the program does not do what it should."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def check_equal(actual, expected, what):
    if actual != expected:
        if isinstance(actual, bytes) and isinstance(expected, bytes):
            # Report bytes are shown as the text they stand for.
            actual = actual.decode("cp1251", errors="backslashreplace")
            expected = expected.decode("cp1251", errors="backslashreplace")
        raise Failure(f"{what}: expected {expected!r}, got {actual!r}")


def wait_until(description, probe, timeout=WINDOW_TIMEOUT, interval=POLL_INTERVAL):
    """Calls probe every interval seconds until it returns something true and
    returns that; fails once timeout seconds have passed."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Failure(f"timed out after {timeout:g} s waiting for {description}")
        time.sleep(interval)


def wait_steady(description, measure, settle=0.3, timeout=WINDOW_TIMEOUT):
    """Measures until two measurements settle seconds apart agree (the
    program lays its window out again every 100 ms); returns the last."""
    previous = [None]

    def probe():
        value = measure()
        if value is not None and value == previous[0]:
            return value
        previous[0] = value
        time.sleep(settle)
        return None
    return wait_until(description, probe, timeout)


def check_folder_holds(folder, names, what, timeout=WINDOW_TIMEOUT):
    """Checks that the folder comes to hold just these names: a save that
    replaced a report removes the earlier one's second name just after it
    has finished, so that name may still be there for a moment."""
    expected = sorted(names)

    def held():
        return sorted(os.listdir(folder)) == expected
    try:
        wait_until(what, held, timeout)
    except Failure:
        pass  # the check below says what the folder holds
    check_equal(sorted(os.listdir(folder)), expected, what)
