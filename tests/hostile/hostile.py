# SPDX-License-Identifier: GPL-3.0-or-later
"""What the hostile-input tests add to the harness (tests/harness): a work
folder two levels down a tree of the case's own, so that a name climbing
two folders up still lands inside it; every program left running at the
end of a case ended through its menu, so that the sanitizer-built
program's exit checks (leaks) run too and its output must be free of any
sanitizer report; and random key storms that can be replayed.
"""

import os
import random

import harness


class Context(harness.Context):
    """folder/tree/a/b/work is the program's current folder; folder/tree/out
    takes the reports saved under a typed path."""

    def make_work_folder(self):
        self.tree = os.path.join(self.folder, "tree")
        work = os.path.join(self.tree, "a", "b", "work")
        self.out = os.path.join(self.tree, "out")
        os.makedirs(work)
        os.makedirs(self.out)
        return work

    def files(self):
        """Every file under the tree, as paths relative to it."""
        found = set()
        for folder, _, names in os.walk(self.tree):
            for name in names:
                found.add(os.path.relpath(os.path.join(folder, name), self.tree))
        return found

    def finish(self):
        """Ends the programs the case left running through the menu, checking
        their exit; fails on the first that does not end cleanly."""
        for program in self.programs:
            if program.running():
                program.exit_via_menu()
            elif not program.ended_by_test:
                program.check_no_sanitizer_report()


def main(cases):
    """The harness's main() with this suite's Context."""
    harness.main(cases, Context)


def storm_keys(rng, count, pool):
    """count keys drawn from pool with rng."""
    return [rng.choice(pool) for _ in range(count)]


def seeded_random():
    """A random generator whose seed is printed, so that a failing storm can
    be replayed with HOSTILE_SEED."""
    seed = int(os.environ.get("HOSTILE_SEED", random.SystemRandom().randrange(1 << 30)))
    print(f"random seed {seed} (HOSTILE_SEED={seed} replays it)", flush=True)
    return random.Random(seed)
