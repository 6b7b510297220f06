#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Whole-process figures on headless mutter (GNOME, no data-control) with
its Xwayland, started here through the tests' harness; the program on Qt's
wayland platform empties the clipboard through Xwayland:

- copy to empty: wl-copy copies, ROUNDS times with a pause longer than the
  tick period in between, and each copy's life is read from wl-copy's own
  protocol log (from its request to set the clipboard to the compositor's
  word that the copy was cancelled), so that wl-copy's start-up is left out;
- the reference, the tick period: copies made right after the previous one
  was emptied, within the period in which only one copy is emptied at once,
  wait for the tick; their longest life is the tick period, measured in the
  same run;
- Xwayland's resident memory while the program runs (the program keeps it
  running where GNOME would stop it once the last X11 client is gone), and
  what it grew by when the program connected.

Writes the figures as JSON; asserts nothing.
"""

import argparse
import os
import sys
import time

# benchlib and the harness are imported from the source folders: no
# bytecode there.
sys.dont_write_bytecode = True

import benchlib  # noqa: E402
from benchlib import Failure, rss_kb  # noqa: E402
from harness import session as sessions  # noqa: E402
from harness.program import Context  # noqa: E402
from harness.wayland import wl_copy_lifetime  # noqa: E402

log = benchlib.logger("mutter_bench: ")


def xwayland_pid(session):
    """mutter's Xwayland, a child process of mutter's."""
    mutter = next(process for name, process, _ in session.processes if name == "mutter")
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            with open(f"/proc/{entry}/comm") as comm:
                name = comm.read().strip()
        except OSError:
            continue
        if name == "Xwayland" and int(fields[1]) == mutter.pid:
            return int(entry)
    raise Failure("mutter runs no Xwayland")


def lifetimes(rounds, gap):
    """Milliseconds each of rounds copies lived, gap seconds apart."""
    result = []
    for n in range(rounds):
        time.sleep(gap)
        result.append(wl_copy_lifetime(f"copied by another program {n}") * 1000)
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    benchlib.add_program_arguments(parser, "mutter")
    parser.add_argument("--out", required=True)
    parser.add_argument("--rounds", type=int, default=40)
    args = parser.parse_args()
    tastorun = benchlib.program_path(parser, args)

    results = {"rounds": args.rounds}
    workdir = os.path.dirname(os.path.abspath(args.out))
    session = sessions.create(args.session)
    with session:
        sessions.use(session)
        xwayland = xwayland_pid(session)
        time.sleep(1)
        results["xwayland_rss_before_kb"] = rss_kb(xwayland)
        context = Context(session, os.path.abspath(tastorun), workdir, "tastorun")
        try:
            program = context.start()
            program.answer_name()
            session.key("space")  # Start: the clock runs, the editor has the focus
            time.sleep(1)
            log(f"copy to empty: {args.rounds} copies, 250 ms apart")
            results["copy_to_empty_ms"] = lifetimes(args.rounds, 0.25)
            log(f"the tick: {args.rounds} copies, each right after the last was emptied")
            results["copy_by_tick_ms"] = lifetimes(args.rounds, 0.005)
            results["tick_period_ms"] = max(results["copy_by_tick_ms"])
            results["xwayland_rss_kb"] = rss_kb(xwayland)
            program.check_running("after the copies")
        finally:
            context.close()
        sessions.use(None)

    benchlib.log_medians(log, results, ("copy_to_empty_ms", "copy_by_tick_ms"))
    log(f"Xwayland's RSS: {results['xwayland_rss_kb']} KiB with the program connected, "
        f"{results['xwayland_rss_before_kb']} KiB before")
    benchlib.write_results(args.out, results)


if __name__ == "__main__":
    benchlib.run(main, "mutter_bench")
