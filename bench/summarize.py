#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints one table of the benchmark figures and writes them as JSON.

Reads Google Benchmark JSON files (with repetitions: their median and stddev
aggregates; without: the single run) and, if given, the whole-process
figures from process_bench.py. Each row sets a case beside its reference:
both medians, the spread (standard deviation) of the case, the ratio case ÷
reference, the goal and whether the figures meet it. Nothing is asserted:
the exit status only tells whether the files could be read.
"""

import argparse
import json
import os
import statistics
import sys

KB, MB = 1024, 1024 * 1024


# --- the figures -----------------------------------------------------------

class Figure:
    """A median with its spread, in a kind of unit: 's', 'B/s', 'KiB', '%', 'x'."""

    def __init__(self, median, spread=None, unit="s", samples=1, error=None):
        self.median, self.spread, self.unit, self.samples, self.error = median, spread, unit, samples, error


TIME_UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}

# Cases whose time is spent waiting (for the disk), or that time themselves,
# are taken at their wall time; all others at the CPU time of the thread
# running them, which other work on a shared machine disturbs less.
WALL_TIME = ("Report/Save/", "Report/QFile", "Report/WriteFileSafely/")


def time_field(name):
    return "real_time" if name.startswith(WALL_TIME) or "/manual_time" in name else "cpu_time"


def load_benchmarks(paths):
    """{run name: Figure of its time} and {run name: {counter: value}}, plus the merged JSON."""
    runs, merged = {}, {"context": None, "benchmarks": []}
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        if not isinstance(data.get("benchmarks"), list):
            raise ValueError(f"{path} is not Google Benchmark's JSON output")
        merged["context"] = merged["context"] or data.get("context")
        merged["benchmarks"].extend(data.get("benchmarks", []))
        for entry in data.get("benchmarks", []):
            runs.setdefault(entry.get("run_name", entry["name"]), []).append(entry)

    figures, counters = {}, {}
    for name, entries in runs.items():
        errors = [e for e in entries if e.get("error_occurred")]
        if errors:
            figures[name] = Figure(None, error=errors[0].get("error_message", "error"))
            continue
        aggregates = {e.get("aggregate_name"): e for e in entries if e.get("run_type") == "aggregate"}
        iterations = [e for e in entries if e.get("run_type") != "aggregate"]
        scale = TIME_UNITS[entries[0].get("time_unit", "ns")]
        field = time_field(name)
        skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
                "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index",
                "aggregate_name", "aggregate_unit", "label", "error_occurred", "error_message"}
        if "median" in aggregates:
            median = aggregates["median"]
            stddev = aggregates.get("stddev")
            samples = median.get("repetitions", 1)
            figures[name] = Figure(median[field] * scale, stddev[field] * scale if stddev else None, "s", samples)
            if "bytes_per_second" in median:
                figures[name + "#rate"] = Figure(median["bytes_per_second"],
                                                 stddev.get("bytes_per_second") if stddev else None, "B/s", samples)
            counters[name] = {k: v for k, v in median.items() if k not in skip}
        else:
            times = [e[field] * scale for e in iterations]
            spread = statistics.stdev(times) if len(times) > 1 else None
            figures[name] = Figure(statistics.median(times), spread, "s", len(times))
            rates = [e["bytes_per_second"] for e in iterations if "bytes_per_second" in e]
            if rates:
                figures[name + "#rate"] = Figure(statistics.median(rates),
                                                 statistics.stdev(rates) if len(rates) > 1 else None,
                                                 "B/s", len(rates))
            counters[name] = {k: v for k, v in iterations[-1].items() if k not in skip}
    return figures, counters, merged


def list_figure(values, unit):
    if not values:
        return None
    spread = statistics.stdev(values) if len(values) > 1 else None
    return Figure(statistics.median(values), spread, unit, len(values))


def process_figures(process):
    """Figures named 'process/<what>/<program>' from process_bench.py's JSON."""
    figures = {}
    for key, unit in (("startup_ms", "ms"), ("startup_cpu_ms", "ms"), ("main_window_ms", "ms"),
                      ("rss_prompt_kb", "KiB"),
                      ("rss_started_kb", "KiB")):
        for program, values in process.get(key, {}).items():
            figure = list_figure(values, unit)
            if figure and unit == "ms":
                figure = Figure(figure.median / 1000, figure.spread / 1000 if figure.spread else None,
                                "s", figure.samples)
            if figure:
                figures[f"process/{key}/{program}"] = figure
    # Per display server: {"immediate": [ms], "tick": [ms], "period": [ms]}.
    for server, times in process.get("copy_to_empty_ms", {}).items():
        for kind, values in times.items():
            figure = list_figure([value / 1000 for value in values], "s")
            if figure:
                figures[f"process/copy_to_empty/{server}/{kind}"] = figure
    # Beside each clipboard manager: the three processes' CPU without and
    # with Tastorun, and the copy-to-empty times.
    for manager, beside in process.get("managers", {}).items():
        for key in ("alone_cpu_percent", "together_cpu_percent"):
            figures[f"process/managers/{manager}/{key}"] = Figure(beside[key], None, "%")
        for kind, values in beside["copy_to_empty_ms"].items():
            figure = list_figure([value / 1000 for value in values], "s")
            if figure:
                figures[f"process/managers/{manager}/copy_to_empty/{kind}"] = figure
    for key in ("fight_cpu_percent_stat", "fight_cpu_percent_schedstat"):
        if process.get(key) is not None:
            figures[f"process/{key}"] = Figure(process[key], None, "%")
    for key, unit in (("cpu_percent_stat", "%"), ("cpu_percent_schedstat", "%"), ("rss_before_text_kb", "KiB"),
                      ("rss_text_kb", "KiB")):
        for program, value in process.get(key, {}).items():
            figures[f"process/{key}/{program}"] = Figure(value, None, unit)
    return figures


def wayland_figures(wayland):
    """Figures named 'wayland/<what>' from wayland_bench.py's JSON."""
    figures = {}
    for key, name in (("copy_to_empty_ms", "copy_to_empty"), ("copy_by_tick_ms", "copy_by_tick")):
        figure = list_figure([ms / 1000 for ms in wayland.get(key, [])], "s")
        if figure:
            figures[f"wayland/{name}"] = figure
    if wayland.get("tick_period_ms") is not None:
        figures["wayland/tick_period"] = Figure(wayland["tick_period_ms"] / 1000)
    for program, value in wayland.get("cpu_percent", {}).items():
        figures[f"wayland/cpu/{program}"] = Figure(value, None, "%")
    return figures


def mutter_figures(mutter):
    """Figures named 'mutter/<what>' from mutter_bench.py's JSON."""
    figures = {}
    for key, name in (("copy_to_empty_ms", "copy_to_empty"), ("copy_by_tick_ms", "copy_by_tick")):
        figure = list_figure([ms / 1000 for ms in mutter.get(key, [])], "s")
        if figure:
            figures[f"mutter/{name}"] = figure
    if mutter.get("tick_period_ms") is not None:
        figures["mutter/tick_period"] = Figure(mutter["tick_period_ms"] / 1000)
    for key in ("xwayland_rss_kb", "xwayland_rss_before_kb"):
        if mutter.get(key) is not None:
            figures[f"mutter/{key}"] = Figure(mutter[key], None, "KiB")
    return figures


def soak_figures(counters):
    soak = counters.get("Soak/Ticks/iterations:1/repeats:1") or next(
        (c for n, c in counters.items() if n.startswith("Soak/Ticks")), None)
    if not soak:
        return {}
    return {
        "soak/early_tick": Figure(soak["early_tick_us"] * 1e-6),
        "soak/late_tick": Figure(soak["late_tick_us"] * 1e-6),
        "soak/rss_minute": Figure(soak["rss_minute_kb"], unit="KiB"),
        "soak/rss_end": Figure(soak["rss_end_kb"], unit="KiB"),
        "soak/heap_minute": Figure(soak["heap_minute_bytes"] / 1024, unit="KiB"),
        "soak/heap_end": Figure(soak["heap_end_bytes"] / 1024, unit="KiB"),
        "soak/ticks": Figure(soak["ticks"], unit="x"),
    }


# --- goals -----------------------------------------------------------------

class Goal:
    """check(case, ref) gives (met, margin): whether the medians meet the goal, and
    how far they are from its limit in units of their spread (None: no spread known)."""

    def __init__(self, text, check):
        self.text, self.check = text, check
        self.difference = False


def relative_spread(figure):
    if figure is None or figure.spread is None or not figure.median:
        return 0.0
    return figure.spread / abs(figure.median)


def margin(distance, spread):
    return abs(distance) / spread if spread else None


def ratio_at_most(limit):
    def check(case, ref):
        ratio = case.median / ref.median
        spread = ratio * (relative_spread(case) ** 2 + relative_spread(ref) ** 2) ** 0.5
        return ratio <= limit, margin(ratio - limit, spread)
    return Goal(f"≤ {limit:g}×", check)


def time_under(seconds):
    return Goal(f"< {format_value(seconds, 's')}",
                lambda case, ref: (case.median < seconds, margin(case.median - seconds, case.spread)))


def difference_spread(case, ref):
    return ((case.spread or 0) ** 2 + (ref.spread or 0) ** 2) ** 0.5


def more_by_at_most(amount, text):
    """A goal on the difference case − reference, which the table shows in place of the ratio."""
    def check(case, ref):
        difference = case.median - ref.median
        return difference <= amount, margin(difference - amount, difference_spread(case, ref))
    goal = Goal(text, check)
    goal.difference = True
    return goal


def difference_reported():
    """No goal; the table shows the difference case − reference."""
    goal = Goal("reported", None)
    goal.difference = True
    return goal


def cpu_goal():
    def check(case, ref):
        difference = case.median - ref.median
        met = difference <= 0.2 and case.median < 0.5
        spread = difference_spread(case, ref)
        nearest = min(abs(difference - 0.2), abs(case.median - 0.5))
        return met, margin(nearest, spread)
    goal = Goal("≤ ref + 0.2 pp, < 0.5 %", check)
    goal.difference = True
    return goal


class Row:
    def __init__(self, label, case, reference=None, goal=None, reference_label=None):
        self.label, self.case, self.reference, self.goal = label, case, reference, goal
        self.reference_label = reference_label


def rows():
    r = []
    for size, text in ((KB, "1 KB"), (64 * KB, "64 KB"), (MB, "1 MB")):
        r.append(Row(f"RichEdit1KeyPress, {text}", f"KeyPress/Tastorun/{size}", f"KeyPress/WholeText/{size}",
                     time_under(10e-6) if size == MB else None, "count from whole text"))
    r.append(Row("RichEdit1KeyPress, 1 MB vs 1 KB", f"KeyPress/Tastorun/{MB}", f"KeyPress/Tastorun/{KB}",
                 ratio_at_most(2), "same handler, 1 KB"))
    for size, text in ((KB, "1 KB"), (MB, "1 MB")):
        r.append(Row(f"keystroke, {text}", f"Keystroke/Tastorun/{size}", f"Keystroke/NoHandler/{size}",
                     ratio_at_most(1.2), "editor, no handler"))
    for size, text in ((KB, "1 KB"), (MB, "1 MB")):
        r.append(Row(f"keystroke, {text}", f"Keystroke/Tastorun/{size}", f"Keystroke/QPlainTextEdit/{size}",
                     None, "plain QPlainTextEdit"))
    for size, text in ((4 * KB, "4 KB"), (64 * KB, "64 KB")):
        r.append(Row(f"keystroke, one {text} paragraph", f"Keystroke/OneParagraph/Tastorun/{size}",
                     f"Keystroke/OneParagraph/QPlainTextEdit/{size}", None, "plain QPlainTextEdit"))
    r.append(Row("Timer1Timer, nothing changed", "Tick/Tastorun", "Tick/EmptyDispatch", time_under(20e-6),
                 "empty dispatch"))
    r.append(Row("Timer1Timer, nothing changed", "Tick/Tastorun", "Tick/QTimerEmptySlot", None,
                 "empty QTimer slot"))
    r.append(Row("  the same from a timeout", "Tick/FromTimeout", "Tick/Tastorun", None,
                 "the handler alone"))
    r.append(Row("Timer1Timer after a resize", "Tick/AfterResize/events:0/manual_time",
                 "Tick/Unchanged/events:0/manual_time", None, "tick, nothing changed"))
    r.append(Row("  + relayout and repaint it causes", "Tick/AfterResize/events:1/manual_time",
                 "Tick/Unchanged/events:1/manual_time", None, "the same, nothing changed"))
    for size, text in ((KB, "1 KB"), (MB, "1 MB")):
        r.append(Row(f"save report, {text}", f"Report/Save/{size}", f"Report/QFile/{size}",
                     None, "same bytes, plain QFile"))
    r.append(Row("save report, 1 MB", f"Report/Save/{MB}", f"Report/QFileFsync/{MB}", ratio_at_most(2),
                 "QFile + fsync"))
    r.append(Row("  writeFileSafely alone, 1 MB", f"Report/WriteFileSafely/{MB}", f"Report/QFile/{MB}", None,
                 "plain QFile"))
    r.append(Row("  building the report, 1 MB", f"Report/BuildOnly/{MB}", f"Report/Save/{MB}", None,
                 "the whole save"))
    r.append(Row("  editor text as 1251, 1 MB", f"Report/EditorText/{MB}", f"Report/Save/{MB}", None,
                 "the whole save"))
    r.append(Row("Windows-1251 of 1 MB UTF-8", f"Windows1251/Convert/{MB}#rate", f"Windows1251/Memcpy/{MB}#rate",
                 None, "memcpy"))
    r.append(Row("Windows-1251 of 1 MB UTF-16", f"Windows1251/FromUtf16/{MB}#rate", f"Windows1251/Memcpy/{MB}#rate",
                 None, "memcpy"))
    r.append(Row("start-up to Name prompt shown", "process/startup_ms/tastorun", "process/startup_ms/bare",
                 ratio_at_most(1.3), "bare Qt program"))
    r.append(Row("  start-up to main window shown", "process/main_window_ms/tastorun",
                 "process/main_window_ms/bare", None, "bare Qt program"))
    r.append(Row("  CPU time used by the prompt", "process/startup_cpu_ms/tastorun", "process/startup_cpu_ms/bare",
                 None, "bare Qt program"))
    r.append(Row("RSS with the Name prompt up", "process/rss_prompt_kb/tastorun", "process/rss_prompt_kb/bare",
                 None, "bare Qt program"))
    r.append(Row("RSS after start-up", "process/rss_started_kb/tastorun", "process/rss_started_kb/bare",
                 more_by_at_most(10 * 1024, "≤ ref + 10 MB"), "bare Qt program"))
    r.append(Row("copy to empty, X11", "process/copy_to_empty/x11/immediate",
                 "process/copy_to_empty/x11/period", time_under(10e-3), "tick period, same run"))
    r.append(Row("  copy right after the last, X11", "process/copy_to_empty/x11/tick",
                 "process/copy_to_empty/x11/period", None, "tick period, same run"))
    fight_goal = Goal("< 2 %", lambda case, ref: (case.median < 2, None))
    fight_goal.difference = True
    r.append(Row("CPU against a clipboard manager", "process/fight_cpu_percent_schedstat",
                 "process/cpu_percent_schedstat/tastorun", fight_goal, "idle, clock on"))
    manager_goal = Goal("< 1 %", lambda case, ref: (case.median - ref.median < 1, None))
    manager_goal.difference = True
    for manager in ("diodon", "Klipper"):
        r.append(Row(f"CPU beside {manager}: Tastorun + it + X server",
                     f"process/managers/{manager}/together_cpu_percent",
                     f"process/managers/{manager}/alone_cpu_percent", manager_goal,
                     "it + X server alone"))
        r.append(Row(f"  copy to empty beside {manager}", f"process/managers/{manager}/copy_to_empty/immediate",
                     "process/copy_to_empty/x11/immediate", time_under(10e-3), "without a manager"))
    r.append(Row("RSS after 1 MB pasted", "process/rss_text_kb/tastorun", "process/rss_text_kb/bare", None,
                 "bare Qt program"))
    r.append(Row("  RSS the paste added", "process/rss_text_kb/tastorun", "process/rss_before_text_kb/tastorun",
                 difference_reported(), "before the paste"))
    r.append(Row("idle CPU, clock on (stat)", "process/cpu_percent_stat/tastorun",
                 "process/cpu_percent_stat/bare", cpu_goal(), "bare + 100 ms timer"))
    r.append(Row("idle CPU, clock on (schedstat)", "process/cpu_percent_schedstat/tastorun",
                 "process/cpu_percent_schedstat/bare", cpu_goal(), "bare + 100 ms timer"))
    r.append(Row("copy to empty, sway", "wayland/copy_to_empty", "wayland/tick_period", time_under(10e-3),
                 "tick period, same run"))
    r.append(Row("  copy right after the last, sway", "wayland/copy_by_tick", "wayland/tick_period", None,
                 "tick period, same run"))
    r.append(Row("idle CPU, clock on, sway", "wayland/cpu/tastorun", "wayland/cpu/bare", cpu_goal(),
                 "bare + 100 ms timer"))
    r.append(Row("copy to empty, mutter", "mutter/copy_to_empty", "mutter/tick_period", time_under(10e-3),
                 "tick period, same run"))
    r.append(Row("  copy right after the last, mutter", "mutter/copy_by_tick", "mutter/tick_period", None,
                 "tick period, same run"))
    r.append(Row("Xwayland's RSS, program connected", "mutter/xwayland_rss_kb", "mutter/xwayland_rss_before_kb",
                 difference_reported(), "before it connected"))
    flat_growth = more_by_at_most(1024, "grows ≤ 1 MB")
    r.append(Row("soak: tick, last 10 min", "soak/late_tick", "soak/early_tick", ratio_at_most(1.25),
                 "minutes 2–11"))
    r.append(Row("soak: RSS at the end", "soak/rss_end", "soak/rss_minute", flat_growth, "after 1 minute"))
    r.append(Row("soak: heap in use at the end", "soak/heap_end", "soak/heap_minute", flat_growth,
                 "after 1 minute"))
    return r


# --- output ----------------------------------------------------------------

def format_value(value, unit):
    if value is None:
        return "–"
    if unit == "s":
        for name, scale in (("s", 1.0), ("ms", 1e-3), ("µs", 1e-6), ("ns", 1e-9)):
            if abs(value) >= scale or name == "ns":
                return f"{value / scale:.3g} {name}"
    if unit == "B/s":
        return f"{value / MB:,.0f} MB/s"
    if unit == "KiB":
        if abs(value) < 1024:
            return f"{value:.0f} KB"
        return f"{value / 1024:.1f} MB"
    if unit == "%":
        return f"{value:.2f} %"
    if unit == "x":
        return f"{value:,.0f}"
    return f"{value:.3g} {unit}"


def machine():
    model = "unknown"
    try:
        with open("/proc/cpuinfo") as cpuinfo:
            for line in cpuinfo:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return {"nproc": len(os.sched_getaffinity(0)), "cpu_model": model,
            "load_average": [round(load, 2) for load in os.getloadavg()]}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("results", nargs="+", help="Google Benchmark JSON files")
    parser.add_argument("--process", help="process_bench.py's JSON")
    parser.add_argument("--wayland", help="wayland_bench.py's JSON")
    parser.add_argument("--mutter", help="mutter_bench.py's JSON")
    parser.add_argument("--summary", required=True, help="where the combined JSON goes")
    parser.add_argument("--merged", help="where the benchmark results go as one Google Benchmark JSON")
    args = parser.parse_args()

    figures, counters, merged = load_benchmarks(args.results)
    process = {}
    if args.process:
        with open(args.process) as f:
            process = json.load(f)
        figures.update(process_figures(process))
    wayland = {}
    if args.wayland:
        with open(args.wayland) as f:
            wayland = json.load(f)
        figures.update(wayland_figures(wayland))
    mutter = {}
    if args.mutter:
        with open(args.mutter) as f:
            mutter = json.load(f)
        figures.update(mutter_figures(mutter))
    figures.update(soak_figures(counters))

    table, summary_rows = [], []
    for row in rows():
        case = figures.get(row.case)
        if case is None:
            continue
        ref = figures.get(row.reference) if row.reference else None
        if case.error or (ref is not None and ref.error):
            error = case.error or ref.error
            table.append([row.label, "error", "", row.reference_label or "", "", "", "", error])
            summary_rows.append({"case": row.label, "name": row.case, "error": error})
            continue
        ratio = None
        if ref is not None and ref.median and case.median:
            # Always how many times slower the case is: for speeds, the other way up.
            ratio = ref.median / case.median if case.unit == "B/s" else case.median / ref.median
        meets, verdict = None, "–"
        if row.goal is not None and row.goal.check is not None and (ref is not None or row.reference is None):
            met, distance = row.goal.check(case, ref)
            meets = bool(met)
            verdict = "yes" if meets else "NO"
            # Within one spread of the limit the noise decides, not the program.
            if distance is not None and distance < 1:
                verdict += " (within noise)"
        unit = case.unit
        compared = f"{ratio:.3g}×" if ratio is not None else "–"
        if row.goal is not None and row.goal.difference and ref is not None:
            difference = case.median - ref.median
            compared = ("+" if difference >= 0 else "−") + format_value(abs(difference), unit)
        table.append([
            row.label,
            format_value(case.median, unit),
            "± " + format_value(case.spread, unit) if case.spread is not None else "–",
            row.reference_label or "",
            format_value(ref.median, ref.unit) if ref is not None else "–",
            compared,
            row.goal.text if row.goal else "reported",
            verdict,
        ])
        summary_rows.append({
            "case": row.label, "name": row.case, "unit": unit, "median": case.median, "stddev": case.spread,
            "samples": case.samples, "reference": row.reference_label, "reference_name": row.reference,
            "reference_median": ref.median if ref is not None else None, "ratio": ratio,
            "goal": row.goal.text if row.goal else None, "meets": meets, "verdict": verdict,
        })

    header = ["case", "median", "spread", "reference", "ref median", "ratio/diff", "goal", "meets"]
    widths = [max(len(str(line[i])) for line in [header] + table) for i in range(len(header))]
    numeric = {1, 2, 4, 5}

    def render(line):
        cells = [str(c).rjust(w) if i in numeric else str(c).ljust(w) for i, (c, w) in enumerate(zip(line, widths))]
        return "  ".join(cells).rstrip()

    info = machine()
    load = " ".join(f"{x:g}" for x in info["load_average"])
    print(f"Machine: {info['nproc']} cores (nproc), {info['cpu_model']}; load average now {load}")
    print(render(header))
    print("  ".join("-" * w for w in widths))
    for line in table:
        print(render(line))
    print("In-process times are CPU time, except file writes and the ticks after a resize (wall time). "
          "Spread: standard deviation over the repetitions or runs.\nRatio: case ÷ reference, for MB/s "
          "reference ÷ case; diff (rows with a goal on the difference): case − reference.\n"
          "\"within noise\": the figures are less than one spread from the goal's limit.")
    # Each doubling of the editor's text by its own copy and paste is one
    # step; only steps that went wrong are worth a line.
    for program, outcomes in process.get("paste_outcomes", {}).items():
        trouble = [outcome for outcome in outcomes if not outcome.startswith("doubled to")]
        if trouble:
            print(f"Filling {program}'s editor: {'; '.join(trouble)}")

    summary = {"machine": info, "rows": summary_rows,
               "benchmarks": {name: {"median": f.median, "stddev": f.spread, "unit": f.unit,
                                     "samples": f.samples, "error": f.error}
                              for name, f in sorted(figures.items())},
               "counters": counters, "process": process, "wayland": wayland,
               "mutter": mutter}
    with open(args.summary, "w") as f:
        json.dump(summary, f, indent=2, ensure_ascii=False)
    if args.merged:
        with open(args.merged, "w") as f:
            json.dump(merged, f, indent=2)


if __name__ == "__main__":
    try:
        main()
    except (OSError, ValueError, KeyError) as failure:
        print(f"summarize: {failure}", file=sys.stderr)
        sys.exit(1)
