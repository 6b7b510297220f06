#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Whole-process figures on headless sway, started here through the tests'
harness (tests/harness: as an unprivileged user when run as root):

- copy to empty: another program (tastorun_bench_wayland) copies, and the
  time until its copy is taken away is measured, ROUNDS times with a pause
  longer than the tick period in between, so that each copy is emptied at
  once;
- the reference, the tick period: copies made right after the previous one
  was emptied, within the period in which only one copy is emptied at once,
  wait for the tick; their longest wait is the tick period, measured in the
  same run;
- idle CPU: Tastorun with the clock running, beside the bare Qt program
  (bench/bare) with its own 100 ms timer, each over CPU_SECONDS.

Writes the figures as JSON; asserts nothing.
"""

import argparse
import os
import subprocess
import sys
import time

# benchlib and the harness are imported from the source folders: no
# bytecode there.
sys.dont_write_bytecode = True

import benchlib  # noqa: E402
from harness import session as sessions  # noqa: E402
from harness.program import Context  # noqa: E402

log = benchlib.logger("wayland_bench: ")


def start(session, binary, main_title, workdir, name):
    """The program up on the session with its name prompt answered."""
    context = Context(session, binary, workdir, name)
    program = context.start()
    prompt = program.wait_window("Name")
    program.wait_active(prompt)
    session.key("Return")
    program.wait_window_gone(prompt)
    program.main_window = program.wait_window(main_title)
    return context, program


def copies(probe, rounds, gap_ms):
    """Milliseconds from each copy until it was emptied; None for a copy
    that was still there two seconds later."""
    result = subprocess.run([probe, "copy-to-empty", str(rounds), str(gap_ms)],
                            stdout=subprocess.PIPE, text=True, timeout=rounds * (gap_ms / 1000 + 3) + 10,
                            check=True)
    return [None if line == "timeout" else int(line) / 1000 for line in result.stdout.split()]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    benchlib.add_program_arguments(parser, "sway")
    parser.add_argument("--bare", required=True)
    parser.add_argument("--probe", required=True, help="tastorun_bench_wayland")
    parser.add_argument("--out", required=True)
    parser.add_argument("--rounds", type=int, default=50)
    parser.add_argument("--cpu-seconds", type=float, default=10)
    args = parser.parse_args()
    tastorun = benchlib.program_path(parser, args)

    results = {"rounds": args.rounds, "cpu_seconds": args.cpu_seconds}
    workdir = os.path.dirname(os.path.abspath(args.out))
    session = sessions.create(args.session)
    with session:
        sessions.use(session)
        context, program = start(session, os.path.abspath(tastorun), "Tastorun", workdir, "tastorun")
        try:
            session.key("space")  # Start: the clock runs, the editor has the focus
            log(f"copy to empty: {args.rounds} copies, 250 ms apart")
            at_once = copies(args.probe, args.rounds, 250)
            log(f"the tick: {args.rounds} copies, each right after the last was emptied")
            by_tick = copies(args.probe, args.rounds, 5)
            results["copy_to_empty_ms"] = [t for t in at_once if t is not None]
            results["copy_by_tick_ms"] = [t for t in by_tick if t is not None]
            results["copies_left"] = sum(t is None for t in at_once + by_tick)
            results["tick_period_ms"] = max(results["copy_by_tick_ms"], default=None)
            time.sleep(1)
            log(f"idle CPU over {args.cpu_seconds:g} s: tastorun")
            results["cpu_percent"] = {"tastorun": idle_cpu(program.pid, args.cpu_seconds)}
        finally:
            context.close()
        context, program = start(session, os.path.abspath(args.bare), "Bare", workdir, "bare")
        try:
            time.sleep(1)
            log(f"idle CPU over {args.cpu_seconds:g} s: bare")
            results["cpu_percent"]["bare"] = idle_cpu(program.pid, args.cpu_seconds)
        finally:
            context.close()
        sessions.use(None)

    benchlib.log_medians(log, results, ("copy_to_empty_ms", "copy_by_tick_ms"))
    benchlib.write_results(args.out, results)


def idle_cpu(pid, seconds):
    """CPU of every thread of the process over seconds, in percent of a core,
    from the scheduler's own account."""
    return benchlib.cpu_percent(pid, seconds)[1]


if __name__ == "__main__":
    benchlib.run(main, "wayland_bench")
