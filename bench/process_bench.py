#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Whole-process benchmarks: Tastorun against a bare Qt Widgets program.

On a virtual X server of its own (Xvfb with openbox), for each program:

- start-up: from starting the process to its "Name" prompt being viewable,
  the median of several runs, the two programs taking turns; the CPU time
  the process had used by then; and the time to its main window, which the
  prompt follows once the window manager has activated the window;
- resident memory (VmRSS) when the prompt is shown and after start-up (the
  prompt answered, the main window idle for a second);
- CPU used over a stretch of seconds with the window open, the clock
  running and no input (utime + stime from /proc/PID/stat, and the run time
  of all threads from /proc/PID/task/*/schedstat, which is exact to the
  nanosecond where stat counts whole clock ticks);
- resident memory once the editor holds 1 Mi characters of text, made by
  its own copy and paste from a typed line (the outcome of every step is
  kept: a program that died in one is started again);
- Tastorun only: the time from another program's copy until the clipboard
  is empty, beside the tick period measured in the same run (a copy made
  the moment a tick emptied the one before waits one whole period), and
  the time a copy made right after one that was emptied at once waits for
  the tick; and its CPU, with the clock on, against a program that takes
  the clipboard back the moment it is emptied (a stubborn clipboard
  manager);
- Tastorun beside diodon and beside Klipper (each as a desktop starts it,
  see tests/harness/clipboard_managers.py): the CPU of the manager and the
  X server over the stretch of seconds without Tastorun, then of the three
  with Tastorun running the test, and the copy-to-empty time beside it.

Nothing is asserted: the figures go to a JSON file for summarize.py.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

# benchlib and the harness are imported from the source folders: no
# bytecode there.
sys.dont_write_bytecode = True

import benchlib  # noqa: E402
from benchlib import Failure, rss_kb  # noqa: E402
from harness import session as sessions  # noqa: E402
from harness.clipboard_managers import (MANAGER_READS, MANAGER_START, Manager,  # noqa: E402
                                        cpu_percent, manager_named, server_pid)
from harness.processes import cpu_seconds  # noqa: E402

log = benchlib.logger()


class Desktop:
    """The tests' X11 session (Xvfb, openbox, the us,ru keyboard map; see
    tests/harness), started here and stopped at the end, with the window
    probe that timestamps windows as the X server maps them."""

    def __init__(self, probe, keeper, workdir):
        self.probe = probe
        self.keeper = keeper
        self.workdir = workdir
        self.session = sessions.create("x11")
        try:
            self.session.start()
        except Failure:
            self.session.stop()
            raise
        self.env = dict(os.environ)
        self.env.update({"QT_QPA_PLATFORM": "xcb", "LANG": "C.UTF-8"})

    def close(self):
        self.session.stop()

    def watch(self, title, seconds, gone=False):
        """A probe waiting for a viewable window titled title (or for none); returns the process once it listens."""
        args = [self.probe, "wait-window", title, str(seconds)] + (["gone"] if gone else [])
        watcher = subprocess.Popen(args, env=self.env, stdout=subprocess.PIPE, text=True)
        if watcher.stdout.readline().strip() != "ready":
            raise Failure("the window probe did not start")
        return watcher

    @staticmethod
    def seen(watcher):
        """(CLOCK_MONOTONIC time, window id) from a watcher, or None on a time-out."""
        words = watcher.stdout.readline().split()
        watcher.wait()
        if len(words) != 2:
            return None
        return float(words[0]), words[1]

    def wait_window(self, title, seconds, gone=False):
        return self.seen(self.watch(title, seconds, gone))


class Program:
    def __init__(self, name, path, main_title):
        self.name = name
        self.path = path
        self.main_title = main_title


class Running:
    """One run of a program on the desktop, from start to the prompt answered."""

    def __init__(self, desktop, program, log_file):
        self.desktop = desktop
        self.program = program
        main_watcher = desktop.watch(program.main_title, 30)
        watcher = desktop.watch("Name", 30)
        self.started = time.monotonic()
        self.process = subprocess.Popen([program.path], env=desktop.env, stdout=subprocess.DEVNULL,
                                        stderr=log_file, cwd=desktop.workdir)
        seen = desktop.seen(watcher)
        main_seen = desktop.seen(main_watcher)
        if seen is None or main_seen is None:
            self.stop()
            raise Failure(f"{program.name}: no main window and Name prompt within 30 s")
        self.prompt_shown, self.prompt_window = seen
        self.main_shown, self.main_window = main_seen
        self.rss_prompt_kb = rss_kb(self.process.pid)
        # CPU time to the prompt: less disturbed than the wall time by other
        # work on a shared machine.
        self.cpu_prompt_ms = cpu_seconds(self.process.pid)[1] * 1000

    def startup_ms(self):
        return (self.prompt_shown - self.started) * 1000

    def main_window_ms(self):
        return (self.main_shown - self.started) * 1000

    def answer_prompt(self):
        for _ in range(3):
            try:
                self.desktop.session.activate(self.prompt_window)
            except (Failure, subprocess.SubprocessError):
                pass
            self.desktop.session.key("Return")
            if self.desktop.wait_window("Name", 3, gone=True) is not None:
                return
        raise Failure(f"{self.program.name}: the Name prompt did not close")

    def activate_main_window(self):
        try:
            self.desktop.session.activate(self.main_window)
        except (Failure, subprocess.SubprocessError):
            pass  # the keys that follow show whether it had the focus anyway

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        # Until its windows are gone, so the next run starts on an empty desktop.
        self.desktop.wait_window("Name", 5, gone=True)
        self.desktop.wait_window(self.program.main_title, 5, gone=True)


def wait_quiet(process, seconds=30):
    """Until the process has used under 2 ms of CPU in each of three quarter
    seconds in a row (it has handled what it was sent and is idle), or has
    ended. Returns whether it still runs."""
    deadline = time.monotonic() + seconds
    quiet = 0
    try:
        before = cpu_seconds(process.pid)[1]
        while time.monotonic() < deadline and quiet < 3 and process.poll() is None:
            time.sleep(0.25)
            now = cpu_seconds(process.pid)[1]
            quiet = quiet + 1 if now - before < 0.002 else 0
            before = now
    except (FileNotFoundError, ProcessLookupError):
        pass  # it ended meanwhile
    return process.poll() is None


# Two lines of 256 characters, line break included: doubled eleven times,
# 1 Mi characters in paragraphs of a typical length.
SEED_LINE = ("Quick brown foxes type fast, and slow ones type too. " * 5)[:255]
SEED_LINES = 2


def clipboard_characters(desktop):
    """The length of the text on CLIPBOARD, None when it has none."""
    text = desktop.session.selection_text("clipboard")
    return None if text is None else len(text)


def editor_length(desktop, outcomes):
    """The focused editor's length, read from a copy of its whole text. The
    program empties its own copy at its next tick, which may come before
    the copy is read: then it is copied again."""
    for _ in range(10):
        desktop.session.key("ctrl+a", "ctrl+c", delay_ms=0)
        length = clipboard_characters(desktop)
        desktop.session.key("End")
        if length is not None:
            return length
        outcomes.append("copy emptied before it was read")
    return None


def fill_editor(desktop, run, characters, outcomes):
    """Fills the focused editor with at least `characters` characters the way
    its user can: two lines typed, then doubled again and again with the
    editor's own copy and paste (Ctrl+A, Ctrl+C, End, Ctrl+V at once).
    Another program's paste would not do: Tastorun's editor takes no data
    from elsewhere, and Tastorun empties such a copy the moment it is made.
    A doubling that the program's tick interrupted (it empties the clipboard,
    its own copy too) is done again. Returns the text's length, or None when
    the program died or the text would not grow; each step's outcome goes
    onto `outcomes`."""
    desktop.session.key("ctrl+a", "BackSpace")
    for _ in range(SEED_LINES):
        desktop.session.type_text(SEED_LINE, delay_ms=5)
        desktop.session.key("Return")
    seed = SEED_LINES * (len(SEED_LINE) + 1)
    length = editor_length(desktop, outcomes)
    if length != seed:
        outcomes.append(f"typed {seed} characters, the editor holds {length}")
        return None
    tries = 0
    while length < characters:
        desktop.session.key("ctrl+a", "ctrl+c", "End", "ctrl+v", delay_ms=0)
        if not wait_quiet(run.process):
            outcomes.append(f"the program died at {length} characters (status {run.process.returncode})")
            return None
        grown = editor_length(desktop, outcomes)
        if grown == 2 * length:
            length, tries = grown, 0
            outcomes.append(f"doubled to {length}")
            continue
        tries += 1
        outcomes.append(f"a doubling of {length} gave {grown}")
        if grown != length or tries > 5:
            return None
    return length


def clipboard_manager_fight(desktop, pid, seconds):
    """The program's CPU while the clipboard keeper (tools/) takes the
    clipboard back the moment it is emptied, as a stubborn clipboard manager
    would, over `seconds`."""
    keeper = subprocess.Popen([desktop.keeper, str(seconds + 1)], env=desktop.env,
                              stdout=subprocess.PIPE, text=True)
    try:
        if keeper.stdout.readline().strip() != "owned":
            raise Failure("the clipboard keeper did not get the clipboard")
        time.sleep(0.5)
        stat_percent, schedstat_percent = benchlib.cpu_percent(pid, seconds)
        words = keeper.stdout.readline().split()
        keeper.wait(10)
    finally:
        if keeper.poll() is None:
            keeper.kill()
            keeper.wait()
    if len(words) != 2 or words[0] != "lost":
        raise Failure(f"the clipboard keeper said {' '.join(words)!r}")
    return {"fight_cpu_percent_stat": stat_percent, "fight_cpu_percent_schedstat": schedstat_percent,
            "fight_clipboard_lost": int(words[1]), "fight_seconds": seconds + 1}


def copy_to_empty(desktop, rounds):
    """The probe's copy-to-empty rounds: {"immediate": [ms], "tick": [ms],
    "period": [ms]}: copies emptied at once, copies made right after those
    (left to the tick), and copies made the moment a tick emptied the one
    before (one whole tick period)."""
    result = subprocess.run([desktop.probe, "copy-to-empty", str(rounds)], env=desktop.env,
                            capture_output=True, text=True, timeout=60 + rounds)
    times = {"immediate": [], "tick": [], "period": []}
    for line in result.stdout.splitlines():
        words = line.split()
        if len(words) == 2 and words[0] in times:
            times[words[0]].append(float(words[1]))
    if result.returncode != 0 or not times["immediate"]:
        raise Failure(f"copy-to-empty: {result.stdout.strip()} {result.stderr.strip()}")
    return times


BENCH_MANAGERS = ("diodon", "Klipper")


def beside_managers(desktop, program, log_file, seconds, rounds):
    """{manager: {"alone_cpu_percent", "together_cpu_percent",
    "copy_to_empty_ms"}}: the manager and the X server over seconds after a
    copy it has taken in, without Tastorun; then Tastorun, the manager and
    the X server over seconds with Tastorun running the test; then the
    copy-to-empty rounds beside the manager."""
    figures = {}
    server = server_pid(desktop.session)
    for name in BENCH_MANAGERS:
        log(f"beside {name}: CPU over {seconds:g} s without and with Tastorun, {rounds} copies")
        _, argv, variables = manager_named("x11", name)
        manager = Manager(name, argv, variables, tempfile.mkdtemp(dir=desktop.workdir))
        try:
            time.sleep(MANAGER_START)
            copier = desktop.session.hold_selection("clipboard", "before Tastorun")
            time.sleep(MANAGER_READS)
            alone = cpu_percent([*manager.pids(), server], seconds)
            run = start_test(desktop, program, log_file)
            copier.end()
            try:
                together = cpu_percent([run.process.pid, *manager.pids(), server], seconds)
                times = copy_to_empty(desktop, rounds)
            finally:
                run.stop()
            manager.check_running("beside Tastorun")
        finally:
            manager.end()
        figures[name] = {"alone_cpu_percent": alone, "together_cpu_percent": together,
                         "copy_to_empty_ms": times}
    return figures


def start_test(desktop, program, log_file):
    """A run with the prompt answered and the typing test started."""
    run = Running(desktop, program, log_file)
    try:
        run.answer_prompt()
        run.activate_main_window()
        # Tastorun's Start button has the focus: Space starts the clock and
        # moves the focus to the editor. In the bare program the editor has
        # it and takes a space.
        desktop.session.key("space")
        wait_quiet(run.process)
    except BaseException:
        run.stop()
        raise
    return run


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tastorun", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--probe", required=True, help="tastorun_bench_x11")
    parser.add_argument("--keeper", required=True, help="tastorun_clipboard_keeper (tools/)")
    parser.add_argument("--out", required=True, help="where the JSON figures go")
    parser.add_argument("--runs", type=int, default=10, help="start-ups of each program")
    parser.add_argument("--cpu-seconds", type=float, default=10)
    parser.add_argument("--text-characters", type=int, default=1024 * 1024)
    parser.add_argument("--copy-rounds", type=int, default=40,
                        help="copies made elsewhere, each timed until the clipboard is empty")
    args = parser.parse_args()

    for tool in ("Xvfb", "xauth", "openbox", "xdotool", "xclip", "xprop", "setxkbmap"):
        if shutil.which(tool) is None:
            raise Failure(f"{tool} is not installed (scripts/setup installs it)")

    programs = [Program("tastorun", os.path.abspath(args.tastorun), "Tastorun"),
                Program("bare", os.path.abspath(args.bare), "Bare")]
    results = {"runs": args.runs, "cpu_seconds": args.cpu_seconds, "text_characters": args.text_characters,
               "startup_ms": {}, "startup_cpu_ms": {}, "main_window_ms": {}, "rss_prompt_kb": {},
               "rss_started_kb": {}, "cpu_percent_stat": {}, "cpu_percent_schedstat": {}, "rss_before_text_kb": {}, "rss_text_kb": {},
               "pasted_bytes": {}, "paste_outcomes": {}, "copy_to_empty_ms": {}}
    for program in programs:
        for key in ("startup_ms", "startup_cpu_ms", "main_window_ms", "rss_prompt_kb", "rss_started_kb"):
            results[key][program.name] = []

    workdir = tempfile.mkdtemp(prefix="tastorun-process-bench-")
    desktop = Desktop(os.path.abspath(args.probe), os.path.abspath(args.keeper), workdir)
    try:
        with open(os.path.join(workdir, "programs.log"), "w") as program_log:
            # A run of each first, unmeasured, so that both start from a warm
            # file cache.
            for program in programs:
                run = Running(desktop, program, program_log)
                run.stop()

            log(f"start-up and memory: {args.runs} runs of each program, taking turns")
            for _ in range(args.runs):
                for program in programs:
                    run = Running(desktop, program, program_log)
                    try:
                        results["startup_ms"][program.name].append(run.startup_ms())
                        results["rss_prompt_kb"][program.name].append(run.rss_prompt_kb)
                        results["startup_cpu_ms"][program.name].append(run.cpu_prompt_ms)
                        results["main_window_ms"][program.name].append(run.main_window_ms())
                        run.answer_prompt()
                        wait_quiet(run.process)
                        results["rss_started_kb"][program.name].append(rss_kb(run.process.pid))
                    finally:
                        run.stop()

            log(f"copy to empty: {args.copy_rounds} copies made elsewhere")
            run = start_test(desktop, programs[0], program_log)
            try:
                results["copy_to_empty_ms"]["x11"] = copy_to_empty(desktop, args.copy_rounds)
            finally:
                run.stop()

            results["managers"] = beside_managers(desktop, programs[0], program_log, args.cpu_seconds,
                                                  args.copy_rounds // 2)

            for program in programs:
                log(f"idle CPU over {args.cpu_seconds:g} s and memory with text: {program.name}")
                run = start_test(desktop, program, program_log)
                try:
                    pid = run.process.pid
                    stat, schedstat = benchlib.cpu_percent(pid, args.cpu_seconds)
                    results["cpu_percent_stat"][program.name] = stat
                    results["cpu_percent_schedstat"][program.name] = schedstat
                    if program.name == "tastorun":
                        results.update(clipboard_manager_fight(desktop, pid, args.cpu_seconds))

                    # A program that dies while its editor fills is started again.
                    results["rss_before_text_kb"][program.name] = rss_kb(pid)
                    outcomes = []
                    pasted = fill_editor(desktop, run, args.text_characters, outcomes)
                    for _ in range(3):
                        if pasted is not None:
                            break
                        if run.process.poll() is None:
                            break
                        run.stop()
                        run = start_test(desktop, program, program_log)
                        results["rss_before_text_kb"][program.name] = rss_kb(run.process.pid)
                        pasted = fill_editor(desktop, run, args.text_characters, outcomes)
                    results["paste_outcomes"][program.name] = outcomes
                    if pasted is None:
                        raise Failure(f"{program.name}: the editor could not be filled: {'; '.join(outcomes)}")
                    results["pasted_bytes"][program.name] = pasted
                    results["rss_text_kb"][program.name] = rss_kb(run.process.pid)
                finally:
                    run.stop()
    finally:
        desktop.close()

    benchlib.write_results(args.out, results)
    shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    benchlib.run(main, "process_bench")
