#!/usr/bin/env python3
"""Checks that every quoted include points to the same or a lower layer.

Layers, lowest first: platform < core < progress < services < ui < race < menus < shell < app.
A test folder is of its layer (tests/race/... is race); tests/support/ is the engine's, except
tests/support/<layer>/, which is of that layer. tools/, bench/, fuzz/ and the tests of the tools
and the content sit on top and may include anything.

usage: check_layers.py [ROOT]   (prints each upward include; exit status 1 if there is one)
"""
import os
import re
import sys

LAYERS = ["platform", "core", "progress", "services", "ui", "race", "menus", "shell", "app"]
TOP = len(LAYERS)
RANK = {name: i for i, name in enumerate(LAYERS)}
SCANNED = LAYERS + ["tests", "tools", "bench", "fuzz"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def rank_of(path):
    """The layer rank of a repository-relative path, or None for a path outside the game."""
    parts = path.split("/")
    if parts[0] in RANK:
        return RANK[parts[0]]
    if parts[0] == "tests" and len(parts) > 1:
        if parts[1] in RANK:
            return RANK[parts[1]]
        if parts[1] == "support":
            return RANK.get(parts[2], 0) if len(parts) > 3 else 0
        return TOP
    if parts[0] in ("tools", "bench", "fuzz"):
        return TOP
    return None


def describe(rank):
    return LAYERS[rank] if rank < TOP else "top"


def check(root):
    faults = []
    for top in SCANNED:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith((".h", ".hpp", ".cpp", ".cc")):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                own = rank_of(rel)
                # A planted upward include for the fence's own test.
                if rel.startswith("tests/fixtures/"):
                    continue
                with open(full, encoding="utf-8", errors="replace") as f:
                    for lineno, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        beside = os.path.join(os.path.dirname(rel), target)
                        if ("/" not in target or target.startswith(".")
                                or os.path.exists(os.path.join(root, beside))):
                            target = os.path.normpath(beside).replace(os.sep, "/")
                        up = rank_of(target)
                        if up is not None and up > own:
                            faults.append("%s:%d: %s/ includes %s (%s/ is a higher layer)"
                                          % (rel, lineno, describe(own), m.group(1), describe(up)))
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(
        os.path.abspath(__file__)))
    faults = check(root)
    for f in faults:
        print(f)
    if faults:
        print("%d upward include(s); the order is %s" % (len(faults), " < ".join(LAYERS)))
        return 1
    print("layer check: every include points to the same or a lower layer")
    return 0


if __name__ == "__main__":
    sys.exit(main())
