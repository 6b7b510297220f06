#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints, as JSON, what a screen reader sees of one running program: the
tree of its accessible objects as the AT-SPI registry hands it out, each with
its role, name, description, states, on-screen extents, text (for objects
with text), the names of the objects that label it, and its children.

Usage: atspi_snapshot.py PID (the harness runs it: harness.atspi)

Runs under Debian's own Python (/usr/bin/python3), where python3-pyatspi is
installed. Each call is a fresh process, so nothing is served from a cache
that an earlier look filled: every snapshot shows the program as it is now.
Prints {"found": false} while the program has not (yet) registered itself.
"""

import json
import sys

import pyatspi

# Deeper than any window of the program; a guard against cycles.
MAX_DEPTH = 12


def extents(accessible):
    try:
        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except NotImplementedError:
        return None
    return [box.x, box.y, box.width, box.height]


def text(accessible):
    try:
        interface = accessible.queryText()
    except NotImplementedError:
        return None
    return interface.getText(0, -1)


def labelled_by(accessible):
    names = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names.extend(relation.getTarget(i).name for i in range(relation.getNTargets()))
    return names


def describe(accessible, depth=0):
    node = {
        "role": accessible.getRoleName(),
        "name": accessible.name,
        "description": accessible.description,
        "states": sorted(pyatspi.stateToString(s) for s in accessible.getState().getStates()),
        "extents": extents(accessible),
        "text": text(accessible),
        "labelled_by": labelled_by(accessible),
        "children": [],
    }
    if depth < MAX_DEPTH:
        for child in accessible:
            if child is not None:
                node["children"].append(describe(child, depth + 1))
    return node


def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} PID")
    pid = int(sys.argv[1])
    desktop = pyatspi.Registry.getDesktop(0)
    for application in desktop:
        if application is None:
            continue
        try:
            if application.get_process_id() != pid:
                continue
        except Exception:  # an application that went away meanwhile
            continue
        json.dump({"found": True, "windows": [describe(w) for w in application if w is not None]},
                  sys.stdout, ensure_ascii=False)
        return
    json.dump({"found": False}, sys.stdout)


if __name__ == "__main__":
    main()
