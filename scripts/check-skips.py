#!/usr/bin/env python3
"""Fails when a test of a ctest JUnit report (ctest --output-junit) was
skipped for a reason that scripts/setup.sh can mend.

    check-skips.py REPORT.xml

scripts/setup.sh installs every program and module that the tests read
their results back with, so a test skipped because one is missing has not
checked what it is there for. A skip whose cause no setup can change (the
machine has a printer, one file system only, no root to mount) says so by
starting its reason with the marker below; such skips are listed and allowed.
"""
import sys
import xml.etree.ElementTree as ET

MARKER = "beyond setup: "


def main():
    allowed, refused = [], []
    for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
        if case.find("skipped") is None:
            continue
        output = case.findtext("system-out") or ""
        (allowed if MARKER in output else refused).append((case.get("name"), output))
    for name, output in allowed:
        reason = output[output.index(MARKER) + len(MARKER):].split("\n", 1)[0]
        print(f"skipped, allowed: {name}: {reason}")
    for name, output in refused:
        print(f"SKIPPED, which setup can mend: {name}\n{output.rstrip()}\n")
    if refused:
        print(f"check-skips.py: {len(refused)} tests skipped for a reason that "
              "scripts/setup.sh can mend (a skip that no setup can mend starts its "
              f"reason with {MARKER!r})")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
