#!/usr/bin/env python3
"""Runs every page generator under content/Menus on a copy of that folder and fails when a
template it writes differs from the shipped one: rerunning a generator must never overwrite a
page with an older form of it. Usage: check_menu_generators.py <source dir>."""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile


def main():
    menus = os.path.join(sys.argv[1], "content", "Menus")
    generators = sorted(os.path.relpath(os.path.join(d, f), menus)
                        for d, _, files in os.walk(menus) for f in files if f == "make_pages.py")
    if not generators:
        print("no page generator under " + menus)
        return 1
    bad = []
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "Menus")
        shutil.copytree(menus, copy)
        for g in generators:
            script = os.path.join(copy, g)
            subprocess.run([sys.executable, script], cwd=os.path.dirname(script), check=True)
        for d, _, files in os.walk(copy):
            for f in files:
                if not f.endswith(".json"):
                    continue
                rel = os.path.relpath(os.path.join(d, f), copy)
                shipped = os.path.join(menus, rel)
                if not os.path.exists(shipped) or not filecmp.cmp(os.path.join(d, f), shipped, shallow=False):
                    bad.append(rel)
    for rel in bad:
        print("content/Menus/%s: the generators write it differently from the shipped file" % rel)
    print("%s: %s" % (", ".join(generators), "differ" if bad else "agree with the shipped pages"))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
