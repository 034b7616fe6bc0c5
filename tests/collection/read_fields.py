#!/usr/bin/env python3
"""Reads a board text export with Python's csv module and prints its rows, one per line,
fields joined by '|'. Fails unless every line ends with CR LF."""
import csv
import sys

path, separator = sys.argv[1], sys.argv[2]
delimiter = "\t" if separator == "tab" else separator
with open(path, "rb") as f:
    raw = f.read()
if not raw.endswith(b"\r\n") or raw.count(b"\n") != raw.count(b"\r\n"):
    sys.exit("line ends are not CR LF")
with open(path, newline="", encoding="ascii") as f:
    rows = list(csv.reader(f, delimiter=delimiter, quoting=csv.QUOTE_NONE))
print("rows", len(rows))
for row in rows:
    print("|".join(row))
