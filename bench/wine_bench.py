#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Whole-process benchmarks of the Windows programs under Wine, each beside
its reference in the same run, on the wine session kind (Xvfb, openbox, a
prefix made here unless --prefix names one, a wineserver kept up so that
no start pays for it):

- start-up: from starting `wine tastorun.exe` (32-bit) to its "Name" prompt
  being visible to Windows, against the bare Win32 program
  (bench/bare-win32: a main window with a menu and an editor, the same
  prompt on its first activation, the clipboard emptied every 100 ms) to
  its own, the two taking turns, the median of several runs (the probe
  looks every few milliseconds);
- the working set (as Windows counts it) with the prompt up, against the
  bare program with its prompt up;
- the size of each program file, the 32-bit one against the bare program;
- with --in-process, the in-process cases of bench/win32 (the key handler,
  a keystroke, the tick and the save, each beside its reference), run
  once in the same session: that program times them itself.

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


def in_process(session, exe, repetitions):
    """The figures bench/win32 measured: {case: (median s, spread s)}."""
    with tempfile.TemporaryDirectory(prefix="tastorun-bench-win32-") as folder:
        out = os.path.join(folder, "results.json")
        argv, _ = session.program_command(exe, None)
        log(f"in-process cases: {exe}")
        result = subprocess.run(argv + [session.dialog_path(out), str(repetitions)],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=600)
        if not os.path.exists(out):
            raise RuntimeError(f"{exe} wrote no figures (exit {result.returncode}): "
                               f"{result.stderr.decode(errors='replace')[-2000:]}")
        with open(out, encoding="utf-8") as results:
            figures = json.load(results)
    if figures["errors"] or result.returncode != 0:
        raise RuntimeError(f"{exe} could not do its work (exit {result.returncode}): "
                           + "; ".join(figures["errors"]))
    return {name: (case["median"], case["spread"]) for name, case in figures["cases"].items()}


def median_and_spread(values):
    return statistics.median(values), (statistics.stdev(values) if len(values) > 1 else 0.0)


def measure(args):
    with sessions.create("wine") as session:
        sessions.use(session)
        # A first start of each warms the prefix's caches; it is not counted.
        start_up(session, args.tastorun32, "Name", "#32770")
        start_up(session, args.bare, "Name", "#32770")
        runs = {"tastorun": [], "bare": []}
        for index in range(args.runs):
            log(f"start-up run {index + 1} of {args.runs}")
            runs["tastorun"].append(start_up(session, args.tastorun32, "Name", "#32770"))
            runs["bare"].append(start_up(session, args.bare, "Name", "#32770"))
        cases = in_process(session, args.in_process, args.repetitions) if args.in_process else {}
        sessions.use(None)
    figures = {}
    for name, samples in runs.items():
        figures[f"{name}_start_up_s"] = median_and_spread([s for s, _ in samples])
        figures[f"{name}_working_set_bytes"] = median_and_spread([m for _, m in samples])
    for name, path in (("tastorun32", args.tastorun32), ("tastorun64", args.tastorun64),
                       ("bare", args.bare)):
        figures[f"{name}_size_bytes"] = (os.path.getsize(path), 0.0)
    for name, value in cases.items():
        figures[f"case:{name}"] = value
    return figures


def seconds_text(value):
    for unit, scale in (("s", 1), ("ms", 1e-3), ("µs", 1e-6)):
        if abs(value) >= scale:
            return f"{value / scale:.3g} {unit}"
    return f"{value / 1e-9:.3g} ns"


# The in-process rows: (case, its name, the reference, its name, goal as
# (text, test of the ratio) or None).
KB, MB = 1024, 1024 * 1024
IN_PROCESS_ROWS = [
    ("RichEdit1KeyPress, 1 KB", f"KeyPress/Tastorun/{KB}", "count from whole text",
     f"KeyPress/WholeText/{KB}", None),
    ("RichEdit1KeyPress, 64 KB", f"KeyPress/Tastorun/{64 * KB}", "count from whole text",
     f"KeyPress/WholeText/{64 * KB}", None),
    ("RichEdit1KeyPress, 1 MB", f"KeyPress/Tastorun/{MB}", "count from whole text",
     f"KeyPress/WholeText/{MB}", ("< 10 µs", lambda case, ref: case < 10e-6)),
    ("RichEdit1KeyPress, 1 MB vs 1 KB", f"KeyPress/Tastorun/{MB}", "same handler, 1 KB",
     f"KeyPress/Tastorun/{KB}", ("≤ 2×", lambda case, ref: case <= 2 * ref)),
    ("keystroke, 1 KB", f"Keystroke/Tastorun/{KB}", "editor, no handler",
     f"Keystroke/NoHandler/{KB}", ("≤ 1.2×", lambda case, ref: case <= 1.2 * ref)),
    ("keystroke, 1 MB", f"Keystroke/Tastorun/{MB}", "editor, no handler",
     f"Keystroke/NoHandler/{MB}", ("≤ 1.2×", lambda case, ref: case <= 1.2 * ref)),
    ("  a figure's caption set anew", "Caption/NewNumber", "editor, no handler",
     f"Keystroke/NoHandler/{KB}", None),
    ("    its SetWindowTextW", "Caption/SetWindowText", "the caption set anew",
     "Caption/NewNumber", None),
    ("    its name-change event", "Caption/NameChangeEvent", "the caption set anew",
     "Caption/NewNumber", None),
    ("keystroke, 1 KB", f"Keystroke/Tastorun/{KB}", "plain EDIT control",
     f"Keystroke/PlainEdit/{KB}", None),
    ("keystroke, 1 MB", f"Keystroke/Tastorun/{MB}", "plain EDIT control",
     f"Keystroke/PlainEdit/{MB}", None),
    ("  RichEdit20W, 1 KB", f"Keystroke/RichEdit20W/{KB}", "plain EDIT control",
     f"Keystroke/PlainEdit/{KB}", None),
    ("  RichEdit20W, 1 MB", f"Keystroke/RichEdit20W/{MB}", "plain EDIT control",
     f"Keystroke/PlainEdit/{MB}", None),
    ("  text length, Tastorun's editor, 1 MB", f"TextLength/Tastorun/{MB}",
     "EDIT's WM_GETTEXTLENGTH", f"TextLength/Edit/{MB}", None),
    ("  GetPropW (comctl32's subclassing)", "GetPropW", "EDIT's WM_GETTEXTLENGTH",
     f"TextLength/Edit/{MB}", None),
    ("  text length, RichEdit20W, 1 MB", f"TextLength/RichEdit20W/{MB}", "EDIT's WM_GETTEXTLENGTH",
     f"TextLength/Edit/{MB}", None),
    ("Timer1Timer, nothing changed, 1 MB", "Tick/Tastorun", "empty dispatch",
     "Tick/EmptyDispatch", ("< 20 µs", lambda case, ref: case < 20e-6)),
    ("  the same from a timeout", "Tick/FromTimeout", "the handler alone", "Tick/Tastorun", None),
    ("save report, 1 KB", f"Save/Tastorun/{KB}", "WriteFile + FlushFileBuffers",
     f"Save/WriteFileFlush/{KB}", None),
    ("save report, 1 MB", f"Save/Tastorun/{MB}", "WriteFile + FlushFileBuffers",
     f"Save/WriteFileFlush/{MB}", ("≤ 2×", lambda case, ref: case <= 2 * ref)),
    ("save report, 1 MB", f"Save/Tastorun/{MB}", "WriteFile alone", f"Save/WriteFile/{MB}", None),
    ("  building the report, 1 MB", f"Save/BuildOnly/{MB}", "the whole save", f"Save/Tastorun/{MB}",
     None),
    ("  the editor's text (EM_GETHANDLE), 1 MB", f"Save/EditorText/{MB}", "the whole save",
     f"Save/Tastorun/{MB}", None),
    ("  the editor's text copied (WM_GETTEXT)", f"Save/EditorTextCopied/{MB}", "EM_GETHANDLE",
     f"Save/EditorText/{MB}", None),
    ("  writeFileSafely alone, 1 MB", f"Save/WriteFileSafely/{MB}", "WriteFile + FlushFileBuffers",
     f"Save/WriteFileFlush/{MB}", None),
    ("    its look-ups of the target", "WritePath/Lookups", "WriteFile + FlushFileBuffers, 1 KB",
     f"Save/WriteFileFlush/{KB}", None),
    ("      whether it is a link", "WritePath/IsSymlink", "the look-ups", "WritePath/Lookups", None),
    ("      what kind of file it is", "WritePath/KindOf", "the look-ups", "WritePath/Lookups", None),
    ("      whether it is read-only", "WritePath/IsWriteProtected", "the look-ups",
     "WritePath/Lookups", None),
    ("    its temporary file and rename", "WritePath/TemporaryAndRename",
     "WriteFile + FlushFileBuffers, 1 KB", f"Save/WriteFileFlush/{KB}", None),
    ("      its attributes taken off by name", "WritePath/TemporaryAndRenameByName",
     "off the open file", "WritePath/TemporaryAndRename", None),
]


def in_process_rows(figures):
    rows = []
    for label, case, reference, ref_case, goal in IN_PROCESS_ROWS:
        if f"case:{case}" not in figures or f"case:{ref_case}" not in figures:
            continue
        (value, spread), (ref, _) = figures[f"case:{case}"], figures[f"case:{ref_case}"]
        ratio = f"{value / ref:.3g}×" if ref > 0 else "–"
        goal_text, meets = ("reported", "–") if goal is None else (
            goal[0], "yes" if goal[1](value, ref) else "no")
        rows.append((label, seconds_text(value), "± " + seconds_text(spread), reference,
                     seconds_text(ref), ratio, goal_text, meets))
    return rows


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
    rows += in_process_rows(figures)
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
    parser.add_argument("--in-process", help="bench/win32's timing program (its cases are left "
                                             "out without it)")
    parser.add_argument("--repetitions", type=int, default=10,
                        help="repetitions of each in-process case")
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
    print("In-process times are wall time a call, the median over the repetitions of a batch; "
          "spread: standard deviation.")


if __name__ == "__main__":
    main()
