#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows installer under Wine: a silent install for the current user
and one for all users (Wine's user is an administrator, so by default it
installs for everyone), each with the program of the system's width, its
Start-menu shortcut and its "Apps & features" entry; the installed program
starts and asks the name; the silent uninstall leaves no file, shortcut or
entry behind. Over an older version it upgrades in place, the reports in
the folder kept; over a running program neither the installer nor the
uninstaller changes anything, and both end with a non-zero status.

Usage: test_installer.py --session wine SETUP_EXE SCREENSHOT_FOLDER, with
tests/ on PYTHONPATH, TASTORUN_PROGRAM_64 naming the 64-bit program (a Wine
prefix is a 64-bit Windows), TASTORUN_VERSION the version, and
TASTORUN_OLDER_INSTALLER an installer of the same programs under the
version TASTORUN_OLDER_VERSION.
"""

import glob
import os

from harness import check, check_equal, main, wait_until
from harness.processes import tool

UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Tastorun"
TIME_LIMIT = 120


def wine(*args):
    result = tool("timeout", str(TIME_LIMIT), "wine", *args, check_status=False,
                  timeout=TIME_LIMIT + 10)
    return result.returncode, result.stdout.decode(errors="replace")


def drive_c(*parts):
    return os.path.join(os.environ["WINEPREFIX"], "drive_c", *parts)


def user_folder(*parts):
    users = [u for u in glob.glob(drive_c("users", "*")) if os.path.basename(u) != "Public"]
    check_equal(len(users), 1, f"users in the prefix ({users})")
    return os.path.join(users[0], *parts)


def uninstall_entries():
    """Every "Apps & features" entry of Tastorun: {(root, view): values}.
    HKCU's uninstall key is one for both views; HKLM's are two."""
    entries = {}
    for root, view in (("HKCU", "32"), ("HKLM", "32"), ("HKLM", "64")):
        values = uninstall_entry(root, view)
        if values:
            entries[(root, view)] = values
    return entries


def uninstall_entry(root, view="32"):
    """The values of the uninstall key (the installer is 32-bit: HKLM's
    32-bit view), {} when there is none."""
    status, output = wine("reg", "query", f"{root}\\{UNINSTALL_KEY}", f"/reg:{view}")
    if status != 0:
        return {}
    values = {}
    for line in output.splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[1].startswith("REG_"):
            values[parts[0]] = parts[2] if len(parts) == 3 else ""
    return values


MODES = {
    "CurrentUser": ("HKCU", lambda: user_folder("AppData", "Local", "Programs", "Tastorun"),
                    lambda: user_folder("AppData", "Roaming", "Microsoft", "Windows",
                                        "Start Menu", "Programs", "Tastorun.lnk")),
    "AllUsers": ("HKLM", lambda: drive_c("Program Files", "Tastorun"),
                 lambda: drive_c("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs",
                                 "Tastorun.lnk")),
}


def install_start_uninstall(arguments, mode):
    def case(context):
        root, folder_of, shortcut_of = MODES[mode]
        status, output = wine(context.binary, "/S", *arguments)
        check_equal(status, 0, f"the installer's exit status ({output})")
        folder, shortcut = folder_of(), shortcut_of()
        check_equal(sorted(os.listdir(folder)), ["tastorun.exe", "uninstall.exe"],
                    f"files installed in {folder}")
        with open(os.path.join(folder, "tastorun.exe"), "rb") as installed, \
                open(os.environ["TASTORUN_PROGRAM_64"], "rb") as program64:
            check(installed.read() == program64.read(),
                  "the installed program is not the 64-bit one on a 64-bit Windows")
        check(os.path.isfile(shortcut), f"no Start-menu shortcut at {shortcut}")
        entry = uninstall_entry(root)
        for name, value in (("DisplayName", "Tastorun"),
                            ("DisplayVersion", os.environ["TASTORUN_VERSION"]),
                            ("Publisher", "Tastorun developers"),
                            ("InstallMode", mode)):
            check_equal(entry.get(name), value, f"{name} of the uninstall entry in {root}")
        check("uninstall.exe" in entry.get("UninstallString", ""),
              f"the uninstall entry's command: {entry}")

        context.binary = os.path.join(folder, "tastorun.exe")
        program = context.start()
        program.answer_name()
        program.exit_via_menu()

        # The uninstaller runs on from a copy of itself and returns at once.
        status, output = wine(os.path.join(folder, "uninstall.exe"), "/S")
        check_equal(status, 0, f"the uninstaller's exit status ({output})")
        wait_until(f"{folder} to be removed", lambda: not os.path.exists(folder), timeout=30)
        check(not os.path.exists(shortcut), "the Start-menu shortcut is left")
        check_equal(uninstall_entry(root), {}, f"the uninstall entry in {root} after uninstalling")
    return case


def folder_state(folder):
    """Each file of folder with its bytes and time, to see that nothing
    changed."""
    state = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        with open(path, "rb") as file:
            state[name] = (os.stat(path).st_mtime_ns, file.read())
    return state


def install_for_current_user(setup):
    status, output = wine(setup, "/S", "/CurrentUser")
    check_equal(status, 0, f"the exit status of {os.path.basename(setup)} ({output})")
    _, folder_of, shortcut_of = MODES["CurrentUser"]
    return folder_of(), shortcut_of()


def uninstall_and_wait(folder):
    status, output = wine(os.path.join(folder, "uninstall.exe"), "/S")
    check_equal(status, 0, f"the uninstaller's exit status ({output})")
    wait_until(f"{folder} to hold only the report",
               lambda: os.listdir(folder) == ["report.txt"], timeout=30)


def upgrade_in_place(context):
    """An older version installed for the current user, a report saved in
    its folder; the new installer, run with no mode, finds it and replaces
    it there."""
    older = os.environ["TASTORUN_OLDER_INSTALLER"]
    folder, shortcut = install_for_current_user(older)
    check_equal(uninstall_entry("HKCU").get("DisplayVersion"),
                os.environ["TASTORUN_OLDER_VERSION"], "the older version's entry")
    report = os.path.join(folder, "report.txt")
    with open(report, "wb") as file:
        file.write(b"\xc8\xec\xff: \xc0\xed\xed\xe0\r\n")

    status, output = wine(context.binary, "/S")
    check_equal(status, 0, f"the new installer's exit status ({output})")
    check_equal(sorted(os.listdir(folder)), ["report.txt", "tastorun.exe", "uninstall.exe"],
                f"files in {folder} after the upgrade")
    with open(os.path.join(folder, "tastorun.exe"), "rb") as installed, \
            open(os.environ["TASTORUN_PROGRAM_64"], "rb") as program64:
        check(installed.read() == program64.read(), "the upgrade did not replace the program")
    entries = uninstall_entries()
    check_equal(list(entries), [("HKCU", "32")], "where the entries are after the upgrade")
    check_equal(entries[("HKCU", "32")].get("DisplayVersion"), os.environ["TASTORUN_VERSION"],
                "the entry's version after the upgrade")
    check(os.path.isfile(shortcut), f"the Start-menu shortcut {shortcut} is gone")

    uninstall_and_wait(folder)
    with open(report, "rb") as file:
        check_equal(file.read(), b"\xc8\xec\xff: \xc0\xed\xed\xe0\r\n", "the report")
    check(not os.path.exists(shortcut), "the Start-menu shortcut is left")
    check_equal(uninstall_entries(), {}, "the uninstall entries after uninstalling")
    os.remove(report)
    os.rmdir(folder)


def prefix_processes(name):
    """The processes of this test's Wine prefix whose command line holds
    name."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline, \
                    open(f"/proc/{pid}/environ", "rb") as environ:
                command, variables = cmdline.read(), environ.read().split(b"\0")
        except OSError:
            continue
        if (name.encode() in command
                and f"WINEPREFIX={os.environ['WINEPREFIX']}".encode() in variables):
            found.append(pid)
    return found


def refused_while_running(context):
    """With the installed program running, a silent install over it and a
    silent uninstall fail and change no file, shortcut or entry: run in
    place (_?=) the uninstaller's status is seen; run as the entry's
    command, it returns at once and its copy (Au_.exe) fails. Once the
    program has ended, the uninstall goes through."""
    folder, shortcut = install_for_current_user(context.binary)
    before = (folder_state(folder), uninstall_entries(), os.path.isfile(shortcut))
    setup = context.binary
    context.binary = os.path.join(folder, "tastorun.exe")
    program = context.start()
    program.answer_name()

    for what, command in (("the installer", [setup, "/S", "/CurrentUser"]),
                          ("the uninstaller", [os.path.join(folder, "uninstall.exe"), "/S",
                                               f"_?={windows_path(folder)}"])):
        status, output = wine(*command)
        check(status != 0, f"{what} ended with status 0 while the program ran ({output})")
        check_equal((folder_state(folder), uninstall_entries(), os.path.isfile(shortcut)),
                    before, f"the installation after {what} ran over the running program")
    status, output = wine(os.path.join(folder, "uninstall.exe"), "/S")
    check_equal(status, 0, f"the uninstaller's own exit status ({output})")
    wait_until("the uninstaller's copy to end", lambda: not prefix_processes("Au_.exe"),
               timeout=30)
    check_equal((folder_state(folder), uninstall_entries(), os.path.isfile(shortcut)),
                before, "the installation after the uninstaller's copy ran over the program")
    program.exit_via_menu()

    status, output = wine(os.path.join(folder, "uninstall.exe"), "/S")
    check_equal(status, 0, f"the uninstaller's exit status ({output})")
    wait_until(f"{folder} to be removed", lambda: not os.path.exists(folder), timeout=30)
    check_equal(uninstall_entries(), {}, "the uninstall entries after uninstalling")


def windows_path(path):
    """A Linux path as Wine's Z: drive names it."""
    return "Z:" + path.replace("/", "\\")


CASES = [
    ("silently for the current user, started, uninstalled",
     install_start_uninstall(["/CurrentUser"], "CurrentUser")),
    ("silently for all users, started, uninstalled", install_start_uninstall([], "AllUsers")),
    ("over an older version in place, the report kept", upgrade_in_place),
    ("refused silently while the program runs", refused_while_running),
]

if __name__ == "__main__":
    main(CASES)
