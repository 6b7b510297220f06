# SPDX-License-Identifier: GPL-3.0-or-later
"""What the whole-process benchmarks (process_bench.py, wayland_bench.py,
mutter_bench.py) share: the tests' harness on the import path, the figures
read from /proc, the arguments of a benchmark that also runs the way a
display test is run, and the way a run ends (the figures written as JSON,
a failure told in one line).

A script sets sys.dont_write_bytecode before it imports this module, so
that neither this folder nor the harness's gets bytecode.
"""

import json
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))

from harness.checks import Failure  # noqa: E402
from harness.processes import cpu_seconds  # noqa: E402


def logger(prefix=""):
    """A function that writes a line of progress to stderr, after prefix."""
    def log(message):
        print(f"{prefix}{message}", file=sys.stderr, flush=True)
    return log


def rss_kb(pid):
    """The process's resident memory (VmRSS), in KiB."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise Failure(f"no VmRSS for process {pid}")


def cpu_percent(pid, seconds):
    """The process's CPU over the next seconds, in percent of a core: (from
    /proc/PID/stat, which counts whole clock ticks; from the scheduler's own
    account of every thread, exact to the nanosecond)."""
    stat0, sched0 = cpu_seconds(pid)
    wall0 = time.monotonic()
    time.sleep(seconds)
    stat1, sched1 = cpu_seconds(pid)
    wall = time.monotonic() - wall0
    return (stat1 - stat0) / wall * 100, (sched1 - sched0) / wall * 100


def add_program_arguments(parser, session):
    """The program as scripts/bench gives it (--tastorun), or as a display
    test does: the session kind, the program and a screenshots folder."""
    parser.add_argument("--tastorun")
    parser.add_argument("--session", default=session, choices=[session])
    parser.add_argument("program", nargs="?", help="the program, when --tastorun is not given")
    parser.add_argument("screenshots", nargs="?", help="not used: the bench takes no screenshots")


def program_path(parser, args):
    """The program named by the arguments add_program_arguments added."""
    tastorun = args.tastorun or args.program
    if tastorun is None:
        parser.error("the program is missing: --tastorun or a program argument")
    return tastorun


def log_medians(log, results, keys):
    """The median of each list of milliseconds in results named by keys."""
    for key in keys:
        if results[key]:
            log(f"{key}: median {statistics.median(results[key]):.2f} ms over {len(results[key])}")


def write_results(path, results):
    with open(path, "w") as out:
        json.dump(results, out, indent=2)


def run(main, name):
    """Runs main; a failure to measure ends the script with one line that
    says why, and status 1."""
    try:
        main()
    except (Failure, OSError, subprocess.SubprocessError) as failure:
        print(f"{name}: {failure}", file=sys.stderr)
        sys.exit(1)
