#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Whole-process benchmarks of the Windows programs under Wine, each beside
its reference in the same run, on the wine session kind (Xvfb, openbox, a
prefix made here unless --prefix names one, a wineserver kept up so that
no start pays for it):

- start-up: from starting `wine tastorun.exe` (32-bit) to its "Name" prompt
  being visible to Windows, against the bare Win32 program
  (bench/bare-win32) to its one window, the two taking turns, the median of
  several runs (the probe looks every few milliseconds);
- the working set (as Windows counts it) with the prompt up, against the
  bare program with its window up;
- the size of each program file, the 32-bit one against the bare program.

Prints a table of the figures beside their references and goals and writes
them as JSON. Nothing is asserted.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "wine"))

from harness import processes  # noqa: E402
from harness import session as sessions  # noqa: E402
from harness.wine import PREFIX_VARIABLE, PROBE_VARIABLE, probe  # noqa: E402
import prefix as prefixes  # noqa: E402

LOOK_EVERY = 0.005
START_LIMIT = 30


def log(message):
    print(message, file=sys.stderr, flush=True)


def start_up(session, exe, title, window_class):
    """(seconds until the window is visible, its working set in bytes)."""
    argv, _ = session.program_command(exe, None)
    started = time.monotonic()
    process = processes.start(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while True:
            rows = [w for w in probe().windows(title) if w.window_class == window_class]
            if rows:
                shown = time.monotonic() - started
                break
            if process.poll() is not None or time.monotonic() - started > START_LIMIT:
                raise RuntimeError(f"{exe} showed no window {title!r}")
            time.sleep(LOOK_EVERY)
        time.sleep(0.5)
        working_set = probe().memory(rows[0].hwnd)[0]
    finally:
        processes.end(process)
    # The next start must not find this one's windows.
    deadline = time.monotonic() + 10
    while probe().windows(title) and time.monotonic() < deadline:
        time.sleep(0.05)
    return shown, working_set


def median_and_spread(values):
    return statistics.median(values), (statistics.stdev(values) if len(values) > 1 else 0.0)


def measure(args):
    with sessions.create("wine") as session:
        sessions.use(session)
        # A first start of each warms the prefix's caches; it is not counted.
        start_up(session, args.tastorun32, "Name", "#32770")
        start_up(session, args.bare, "Bare", "TastorunBareWindow")
        runs = {"tastorun": [], "bare": []}
        for index in range(args.runs):
            log(f"start-up run {index + 1} of {args.runs}")
            runs["tastorun"].append(start_up(session, args.tastorun32, "Name", "#32770"))
            runs["bare"].append(start_up(session, args.bare, "Bare", "TastorunBareWindow"))
        sessions.use(None)
    figures = {}
    for name, samples in runs.items():
        figures[f"{name}_start_up_s"] = median_and_spread([s for s, _ in samples])
        figures[f"{name}_working_set_bytes"] = median_and_spread([m for _, m in samples])
    for name, path in (("tastorun32", args.tastorun32), ("tastorun64", args.tastorun64),
                       ("bare", args.bare)):
        figures[f"{name}_size_bytes"] = (os.path.getsize(path), 0.0)
    return figures


def table(figures):
    def ms(value):
        return f"{value * 1000:.1f} ms"

    def mb(value):
        return f"{value / 1e6:.1f} MB"

    def kb(value):
        return f"{value / 1024:.0f} KB"

    (start, start_spread), (bare_start, _) = (figures["tastorun_start_up_s"],
                                              figures["bare_start_up_s"])
    (ws, ws_spread), (bare_ws, _) = (figures["tastorun_working_set_bytes"],
                                     figures["bare_working_set_bytes"])
    size32, size64, bare_size = (figures[f"{n}_size_bytes"][0]
                                 for n in ("tastorun32", "tastorun64", "bare"))
    rows = [
        ("start-up to Name prompt, Wine", ms(start), "± " + ms(start_spread),
         "bare Win32 program", ms(bare_start), f"{start / bare_start:.3g}×", "≤ 1.2×",
         "yes" if start <= 1.2 * bare_start else "no"),
        ("working set, Name prompt up", mb(ws), "± " + mb(ws_spread), "bare Win32 program",
         mb(bare_ws), f"{(ws - bare_ws) / 1e6:+.1f} MB", "≤ ref + 5 MB",
         "yes" if ws <= bare_ws + 5e6 else "no"),
        ("tastorun.exe, i686", kb(size32), "–", "bare Win32 program", kb(bare_size),
         f"{size32 / bare_size:.3g}×", "reported", "–"),
        ("tastorun.exe, x86_64", kb(size64), "–", "tastorun.exe, i686", kb(size32),
         f"{size64 / size32:.3g}×", "reported", "–"),
    ]
    header = ("case", "median", "spread", "reference", "ref median", "ratio/diff", "goal",
              "meets")
    widths = [max(len(str(row[i])) for row in rows + [header]) for i in range(len(header))]
    lines = ["  ".join(str(cell).ljust(width) if i in (0, 3, 6) else str(cell).rjust(width)
                       for i, (cell, width) in enumerate(zip(row, widths)))
             for row in [header] + rows]
    lines.insert(1, "  ".join("-" * width for width in widths))
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tastorun32", required=True)
    parser.add_argument("--tastorun64", required=True)
    parser.add_argument("--bare", required=True, help="the bare Win32 program")
    parser.add_argument("--probe", required=True, help="the tests' Win32 probe")
    parser.add_argument("--prefix", help="a Wine prefix to use (default: one made here)")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--out", required=True, help="where the figures go (JSON)")
    args = parser.parse_args()
    os.environ.setdefault("LANG", "C.UTF-8")
    os.environ[PROBE_VARIABLE] = os.path.abspath(args.probe)
    made = None
    if args.prefix:
        os.environ[PREFIX_VARIABLE] = os.path.abspath(args.prefix)
    else:
        made = tempfile.mkdtemp(prefix="tastorun-bench-wine-")
        processes.remove_later(made)
        log(f"making a Wine prefix in {made}")
        prefixes.make(os.path.join(made, "prefix"))
        os.environ[PREFIX_VARIABLE] = os.path.join(made, "prefix")
    try:
        figures = measure(args)
    finally:
        if made:
            prefixes.remove(os.path.join(made, "prefix"))
            processes.remove_now(made)
    with open(args.out, "w") as out:
        json.dump({name: {"median": m, "spread": s} for name, (m, s) in figures.items()}, out,
                  indent=2)
    print(table(figures))


if __name__ == "__main__":
    main()
