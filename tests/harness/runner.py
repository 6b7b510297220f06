# SPDX-License-Identifier: GPL-3.0-or-later
"""Running a test script's cases on a session of their own."""

import argparse
import os
import re
import sys
import time
import traceback

from . import session as sessions
from .checks import check
from .program import Context

CASE_VARIABLE = "TASTORUN_CASE"


def slug(text):
    return re.sub(r"[^A-Za-z0-9]+", "-", text).strip("-").lower()


def _arguments():
    parser = argparse.ArgumentParser(
        description="Runs this script's cases against the program on a display server "
                    f"started for them. {CASE_VARIABLE}=TEXT runs only the cases whose "
                    "names contain TEXT.")
    parser.add_argument("--session", default=os.environ.get("TASTORUN_SESSION", "x11"),
                        choices=sessions.kinds(), help="the kind of display server (x11)")
    parser.add_argument("binary", help="the tastorun program to test")
    parser.add_argument("screenshots", help="the folder for screenshots")
    return parser.parse_args()


def run_cases(cases, context_class=Context, **session_options):
    """Starts a session of the kind named on the command line, runs cases (a
    list of (name, function taking a context_class)) on it one after the
    other, and returns (the cases run, the names of those that failed). A
    failed case is reported with its traceback, a screenshot named after the
    script and the case, and the output of every program it started."""
    args = _arguments()
    binary, screenshots = os.path.abspath(args.binary), os.path.abspath(args.screenshots)
    check(os.access(binary, os.X_OK), f"no program to test at {binary}")
    script = os.path.splitext(os.path.basename(sys.argv[0]))[0]
    only = os.environ.get(CASE_VARIABLE)
    selected = [(name, function) for name, function in cases if not only or only in name]
    check(selected, f"no case matches {CASE_VARIABLE}={only!r}")

    failed = []
    with sessions.create(args.session, **session_options) as session:
        sessions.use(session)
        print(f"session {session.kind} on {os.environ.get('DISPLAY', '?')}", flush=True)
        for name, function in selected:
            started = time.monotonic()
            context = context_class(session, binary, screenshots, name)
            try:
                function(context)
                context.finish()
                print(f"PASS {name} ({time.monotonic() - started:.1f} s)", flush=True)
            except BaseException as error:  # noqa: B902 - report and go on with the next case
                failed.append(name)
                print(f"FAIL {name} ({time.monotonic() - started:.1f} s): {error}", flush=True)
                traceback.print_exc()
                context.screenshot(f"{script}-{slug(name)}-failure.png")
                for index, program in enumerate(context.programs):
                    print(f"--- output of program {index}:\n{program.output()}", flush=True)
                if not isinstance(error, Exception):  # interrupted: stop here
                    context.close()
                    raise
            finally:
                context.close()
        sessions.use(None)
    return selected, failed


def main(cases, context_class=Context, **session_options):
    """Runs cases as run_cases does and exits 0 only when every one passed."""
    selected, failed = run_cases(cases, context_class, **session_options)
    print(f"{len(selected) - len(failed)} passed, {len(failed)} failed")
    if failed:
        print(f"failed: {', '.join(failed)}")
        sys.exit(1)
