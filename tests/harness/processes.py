# SPDX-License-Identifier: GPL-3.0-or-later
"""Every process a test starts, ended when the test ends, even when the
test itself is killed outright.

Each process is started in a process group of its own and its group is
told to a watchdog: a small Python process that reads one line per group
or folder to clean up from a pipe. When the pipe closes without the test
having said goodbye for a group (the test ended, normally or by SIGKILL),
the watchdog ends that group (TERM, then KILL) and removes the folders.
"""

import atexit
import os
import shutil
import signal
import subprocess
import sys

from .checks import STOP_TIMEOUT, TOOL_TIMEOUT, Failure

_WATCHDOG = r"""
import os, shutil, signal, sys, time
groups, folders = set(), set()
for line in sys.stdin:
    what, _, value = line.rstrip("\n").partition(" ")
    {"+group": lambda: groups.add(int(value)), "-group": lambda: groups.discard(int(value)),
     "+dir": lambda: folders.add(value), "-dir": lambda: folders.discard(value)}[what]()
for sig in (signal.SIGTERM, signal.SIGKILL):
    for group in groups:
        try:
            os.killpg(group, sig)
        except OSError:
            pass
    if groups and sig == signal.SIGTERM:
        time.sleep(1)
for folder in folders:
    shutil.rmtree(folder, ignore_errors=True)
"""

_watchdog = None


def _tell(line):
    global _watchdog
    if _watchdog is None:
        # In a session of its own: a signal to the test's process group
        # must not end it before it has cleaned up.
        _watchdog = subprocess.Popen([sys.executable, "-c", _WATCHDOG], stdin=subprocess.PIPE,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     start_new_session=True, text=True)
        atexit.register(_watchdog.stdin.close)
    _watchdog.stdin.write(line + "\n")
    _watchdog.stdin.flush()


def _terminate_on_sigterm():
    # ctest ends a test that ran out of time with SIGTERM: clean up as on
    # any other exit rather than leave it all to the watchdog.
    def handler(signum, frame):
        raise SystemExit(128 + signum)
    if signal.getsignal(signal.SIGTERM) is signal.SIG_DFL:
        signal.signal(signal.SIGTERM, handler)


def start(argv, **options):
    """subprocess.Popen(argv, **options) in a process group of its own that
    the watchdog ends should this test end without ending it. Standard input
    is /dev/null unless options say otherwise."""
    _terminate_on_sigterm()
    options.setdefault("stdin", subprocess.DEVNULL)
    process = subprocess.Popen(argv, start_new_session=True, **options)
    _tell(f"+group {process.pid}")
    return process


def end(process, timeout=STOP_TIMEOUT):
    """Ends a process started by start() and everything in its group: TERM,
    timeout seconds of grace, then KILL. Returns its exit status."""
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGTERM)
        except OSError:
            process.terminate()
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except OSError:
                process.kill()
            process.wait()
    _tell(f"-group {process.pid}")
    return process.returncode


def forget(process):
    """The process has ended by itself and been waited for: nothing for the
    watchdog to do about its group any more."""
    _tell(f"-group {process.pid}")


def remove_later(folder):
    """folder is removed when the test ends, however it ends."""
    _tell(f"+dir {folder}")


def remove_now(folder):
    shutil.rmtree(folder, ignore_errors=True)
    _tell(f"-dir {folder}")


CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """(utime + stime of the whole process from stat, the run time of all its
    threads from schedstat), in seconds. stat counts whole clock ticks;
    schedstat is exact to the nanosecond."""
    with open(f"/proc/{pid}/stat") as stat:
        # The command name may hold spaces; the fields after it don't.
        fields = stat.read().rsplit(")", 1)[1].split()
    run_ns = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as schedstat:
                run_ns += int(schedstat.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended meanwhile
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS, run_ns / 1e9


def tool(*args, check_status=True, timeout=TOOL_TIMEOUT, input_bytes=None, env=None):
    """Runs a command line tool and returns its CompletedProcess (bytes)."""
    result = subprocess.run(list(args), input=input_bytes, env=env,
                            stdin=None if input_bytes is not None else subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    if check_status and result.returncode != 0:
        raise Failure(f"{' '.join(args)} failed with status {result.returncode}: "
                      f"{result.stderr.decode(errors='replace').strip()}")
    return result
