#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Puts the tables of one scripts/bench run into docs/benchmarks.md, with
the day and the machine they were measured on: everything between the
document's two marker lines is replaced, the text around them (what the
figures say) is kept.

Usage: benchmarks_doc.py DOC --settings TEXT --table TITLE FILE [--table TITLE FILE ...]
"""

import argparse
import datetime
import os
import platform
import subprocess
import sys

BEGIN = "<!-- The figures below are written by scripts/bench. -->"
END = "<!-- The figures above are written by scripts/bench. -->"


def cpu_model():
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as cpuinfo:
            for line in cpuinfo:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown processor"


def wine_version():
    try:
        result = subprocess.run(["wine", "--version"], capture_output=True, text=True, timeout=30)
        return result.stdout.strip() or "unknown"
    except (OSError, subprocess.TimeoutExpired):
        return "not installed"


def figures_block(settings, tables, today):
    lines = [BEGIN, "",
             f"Measured on {today} on {os.cpu_count()} cores of {cpu_model()}, "
             f"{platform.system()} {platform.release()}, {wine_version()}; {settings}.", ""]
    for title, text in tables:
        lines += [f"{title}:", "", "```", text.rstrip("\n"), "```", ""]
    lines.append(END)
    return "\n".join(lines) + "\n"


def replaced(document, block):
    """The document with its figures replaced; fails when the markers are
    not there once each, in order."""
    begin, end = document.find(BEGIN), document.find(END)
    if begin < 0 or end < begin or document.count(BEGIN) != 1 or document.count(END) != 1:
        raise ValueError("the document needs the two marker lines once each, in order")
    return document[:begin] + block + document[end + len(END):].lstrip("\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("doc")
    parser.add_argument("--settings", required=True, help="the run's settings, in words")
    parser.add_argument("--table", nargs=2, action="append", metavar=("TITLE", "FILE"),
                        required=True)
    args = parser.parse_args()
    tables = []
    for title, path in args.table:
        with open(path, encoding="utf-8") as table:
            tables.append((title, table.read()))
    with open(args.doc, encoding="utf-8") as doc:
        document = doc.read()
    try:
        document = replaced(document, figures_block(args.settings, tables,
                                                    datetime.date.today().isoformat()))
    except ValueError as error:
        print(f"{args.doc}: {error}", file=sys.stderr)
        return 1
    with open(args.doc, "w", encoding="utf-8") as doc:
        doc.write(document)
    return 0


if __name__ == "__main__":
    sys.exit(main())
