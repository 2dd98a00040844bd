#!/usr/bin/env python3
"""Reads ThreadSanitizer's report files and names the data races that are this
project's: those where one of the two accesses is in engine/, gui/ or
headless/ under the source directory.

Usage: project_races.py <source dir> <report file>...

An access is the first frame of its stack that is not the sanitizer's own
(an interceptor such as memcpy or free) and not code inlined from a system
header (the C++ library, the toolkit's headers): the code that made it. Each
race is printed once, by the pair of places, with the whole first report of
it; the exit status is 1 when there is one, else 0. Races of the toolkit among
itself are counted and left.
"""
import os
import re
import sys

FRAME = re.compile(r"^\s+#\d+ (.*?) (\S+?)(?::(\d+))?(?::\d+)? \((\S+?)\+0x[0-9a-f]+\)$")
ACCESS = re.compile(r"^  (?:Previous )?(?:[Aa]tomic )?(?:[Rr]ead|[Ww]rite) of size")
PROJECT_DIRS = ("engine", "gui", "headless")


def split_reports(text):
    reports, cur = [], None
    for line in text.splitlines():
        if line.startswith("WARNING: ThreadSanitizer:"):
            cur = [line]
            reports.append(cur)
        elif line.startswith("=================="):
            cur = None
        elif cur is not None:
            cur.append(line)
    return reports


def access_stacks(report):
    """The frames of each access of a report, as (function, file, line, module)."""
    stacks, cur = [], None
    for line in report[1:]:
        if ACCESS.match(line):
            cur = []
            stacks.append(cur)
            continue
        m = FRAME.match(line)
        if m and cur is not None:
            cur.append((m.group(1), m.group(2), m.group(3) or "", m.group(4)))
        elif not line.startswith("    "):
            cur = None
    return stacks


def maker(frames):
    for func, path, line, module in frames:
        if "libtsan" in module or "sanitizer" in path:
            continue
        if path.startswith("/usr/include/") or "/c++/" in path:
            continue
        return func, path, line, module
    return None


def project_place(place, src):
    if not place:
        return None
    path = os.path.normpath(place[1])
    root = os.path.normpath(src) + os.sep
    if not path.startswith(root):
        return None
    rel = path[len(root):]
    if rel.split(os.sep, 1)[0] not in PROJECT_DIRS:
        return None
    return "%s:%s (%s)" % (rel, place[2], place[0])


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    src, files = argv[0], argv[1:]
    found, seen_lib, total = {}, 0, 0
    for name in files:
        with open(name, errors="replace") as f:
            text = f.read()
        for report in split_reports(text):
            if "data race" not in report[0]:
                continue
            total += 1
            stacks = access_stacks(report)
            places = [maker(s) for s in stacks]
            ours = [project_place(p, src) for p in places]
            if not any(ours):
                seen_lib += 1
                continue
            key = tuple(sorted(o or ("%s (%s)" % (p[0], p[3]) if p else "?")
                               for o, p in zip(ours, places)))
            if key not in found:
                found[key] = [0, name, report]
            found[key][0] += 1
    print("ThreadSanitizer: %d data race report(s), %d among the toolkit's own code, "
          "%d place pair(s) in the project's" % (total, seen_lib, len(found)))
    for key, (count, name, report) in sorted(found.items(), key=lambda kv: -kv[1][0]):
        print("--- %d report(s): %s" % (count, "  <->  ".join(key)))
        print("    first in %s" % name)
        for line in report:
            print("    " + line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
