#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows installer under Wine: a silent install for the current user
and one for all users (Wine's user is an administrator, so by default it
installs for everyone), each with the program of the system's width, its
Start-menu shortcut and its "Apps & features" entry; the installed program
starts and asks the name; the silent uninstall leaves no file, shortcut or
entry behind.

Usage: test_installer.py --session wine SETUP_EXE SCREENSHOT_FOLDER, with
tests/ on PYTHONPATH, TASTORUN_PROGRAM_64 naming the 64-bit program (a Wine
prefix is a 64-bit Windows) and TASTORUN_VERSION the version.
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


def uninstall_entry(root):
    """The values of the uninstall key (the installer is 32-bit: HKLM's
    32-bit view), {} when there is none."""
    status, output = wine("reg", "query", f"{root}\\{UNINSTALL_KEY}", "/reg:32")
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


CASES = [
    ("silently for the current user, started, uninstalled",
     install_start_uninstall(["/CurrentUser"], "CurrentUser")),
    ("silently for all users, started, uninstalled", install_start_uninstall([], "AllUsers")),
]

if __name__ == "__main__":
    main(CASES)
