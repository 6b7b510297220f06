#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one test program under Wine (the command given) and passes on its
# output and exit status once it has ended.
#
# The program writes to a file of this script's, not to the pipe ctest
# reads: the Wine program that finds no wineserver for the prefix starts
# one, and the first to need them starts services.exe and its children,
# and these inherit its standard error. They live until the last program in
# the prefix has ended, so with tests running in parallel a pipe held by
# them stays open after its test has passed, and ctest, which waits for the
# end of the output, times the test out.
out=$(mktemp "${TMPDIR:-/tmp}/tastorun-wine-test.XXXXXX") || exit 1
trap 'rm -f "$out"' EXIT
trap 'cat "$out"; exit 143' TERM
# Now and then, with many programs starting at once, Wine's launcher fails
# to start one at all ("Application could not be started", before the
# program has written a line): that start is made again, twice at most.
attempt=1
while :; do
    "$@" </dev/null >"$out" 2>&1
    status=$?
    [ "$status" -ne 0 ] && [ "$attempt" -lt 3 ] \
        && head -n 1 "$out" | grep -q '^Application could not be started' || break
    attempt=$((attempt + 1))
done
cat "$out"
exit "$status"
