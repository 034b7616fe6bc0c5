#!/usr/bin/env python3
"""Shortens CTest's output to 80 columns: one line a finished test (its number, its result, its
time and its name, cut where it would run past the edge), no line when a test starts. A test
that did not pass keeps its whole name; everything else, the output of failed tests and CTest's
closing summary, passes through as it is."""
import re
import sys

WIDTH = 80

# CTest pads every name with at least three dots; a name may hold spaces and dots itself (a
# parameter's printed value), so the padding is the last run of dots after a space.
RESULT = re.compile(r"^\s*(?P<n>\d+)/(?P<of>\d+) Test\s+#\d+: (?P<name>.+) \.{3,} *"
                    r"(?:\*\*\*)?(?P<result>[A-Za-z][^*]*?)\s+(?P<secs>\d+\.\d+) sec$")
START = re.compile(r"^\s*Start\s+\d+: ")


def shorten(line):
    """The line as it is shown; None where nothing is shown."""
    if START.match(line):
        return None
    m = RESULT.match(line)
    if not m:
        return line
    result = m["result"]
    passed = result in ("Passed", "Skipped")
    shown = result if passed else "***" + result
    head = "%*s/%s %-10s %6.2f s  " % (len(m["of"]), m["n"], m["of"], shown, float(m["secs"]))
    name = m["name"]
    room = WIDTH - len(head)
    if passed and len(name) > room:
        name = name[: max(room - 3, 0)] + "..."
    return head + name


def main():
    for line in sys.stdin:
        shown = shorten(line.rstrip("\n"))
        if shown is not None:
            print(shown, flush=True)


if __name__ == "__main__":
    main()
