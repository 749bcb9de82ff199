#!/usr/bin/env python3
"""Measures the autoplay's win rate per level band and writes it as a Markdown table.

Each race runs in its own save folder whose profile starts at the level raced (a lost level is
raced again, so a campaign would stay on the hard ones): one headless run of one race per mode,
level and seed. The profile of mode "best" also holds the upgrades a player who bought one after
every won race would have by then (capped by --best-upgrades): as the autoplay buys them (FIRE
RATE when the money covers it, else HEALTH, at the same prices) they come about half each. The
other modes start without upgrades and never buy.

    tools/winrates.py --build build --levels 30 --seeds 1,2,3 --jobs 2 > docs/winrates-table.md
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

MODES = ["best", "steer", "hold", "coast"]
BANDS = [(1, 5), (6, 10), (11, 20), (21, 30)]
LEVEL_OFFSET = 22      # pScore.pLevel in profiles.dat
STRENGTH_OFFSET = 74   # pIdleData.strengthLevel (FIRE RATE)
SKIPPING_OFFSET = 82   # pIdleData.skippingLevel (HEALTH)
FRAME_CAP = 20000      # one race and its menus take about 4,500 frames


def fresh_profile(exe, seed, work):
    """The profile a new player gets with this seed (the game writes it at boot)."""
    folder = os.path.join(work, "fresh-%d" % seed)
    subprocess.run([exe, "--headless", "--frames", "10", "--seed", str(seed), "--save-dir", folder],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    path = os.path.join(folder, "profiles.dat")
    if not os.path.exists(path):
        sys.exit("winrates: %s wrote no profile at boot (seed %d)" % (exe, seed))
    with open(path, "rb") as f:
        return bytearray(f.read())


def best_upgrades(level, most):
    """FIRE RATE and HEALTH levels after one upgrade per won level, FIRE RATE first."""
    bought = min(level - 1, most)
    return (bought + 1) // 2, bought // 2


def race(exe, mode, level, seed, upgrades, profile, work):
    folder = tempfile.mkdtemp(prefix="%s-%d-%d-" % (mode, level, seed), dir=work)
    data = bytearray(profile)
    struct.pack_into("<i", data, LEVEL_OFFSET, level - 1)
    struct.pack_into("<i", data, STRENGTH_OFFSET, upgrades[0])
    struct.pack_into("<i", data, SKIPPING_OFFSET, upgrades[1])
    with open(os.path.join(folder, "profiles.dat"), "wb") as f:
        f.write(data)
    out = subprocess.run([exe, "--headless", "--summary", "--autoplay", mode, "--races", "1", "--seed", str(seed),
                          "--frames", str(FRAME_CAP), "--save-dir", folder],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=False).stdout
    shutil.rmtree(folder, ignore_errors=True)
    for line in out.splitlines():
        if line.startswith("{"):
            summary = json.loads(line)
            if summary.get("races", 0) >= 1:
                return summary.get("wins", 0) >= 1
    return None  # the race did not finish


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default="build")
    ap.add_argument("--levels", type=int, default=30)
    ap.add_argument("--seeds", default="1,2,3")
    ap.add_argument("--modes", default=",".join(MODES))
    ap.add_argument("--best-upgrades", type=int, default=30, help="most upgrades the best profile holds")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--per-level", action="store_true", help="also print each level's wins")
    a = ap.parse_args()
    exe = os.path.abspath(os.path.join(a.build, "velocrun"))
    seeds = [int(s) for s in a.seeds.split(",") if s]
    modes = [m for m in a.modes.split(",") if m]
    levels = range(1, a.levels + 1)
    work = tempfile.mkdtemp(prefix="winrates-")
    try:
        profiles = {s: fresh_profile(exe, s, work) for s in seeds}
        jobs = {}
        with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
            for m in modes:
                for lv in levels:
                    for s in seeds:
                        upgrades = best_upgrades(lv, a.best_upgrades) if m == "best" else (0, 0)
                        jobs[(m, lv, s)] = pool.submit(race, exe, m, lv, s, upgrades, profiles[s], work)
            results = {k: f.result() for k, f in jobs.items()}
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print("| mode | " + " | ".join("levels %d-%d" % b for b in BANDS) + " | overall |")
    print("|---|" + "---:|" * (len(BANDS) + 1))
    for m in modes:
        cells, won_all, run_all = [], 0, 0
        for lo, hi in BANDS:
            rs = [results[(m, lv, s)] for lv in levels if lo <= lv <= hi for s in seeds]
            rs = [r for r in rs if r is not None]
            won = sum(1 for r in rs if r)
            won_all += won
            run_all += len(rs)
            cells.append("%d %% (%d/%d)" % (round(100.0 * won / len(rs)), won, len(rs)) if rs else "-")
        overall = "%d %% (%d/%d)" % (round(100.0 * won_all / run_all), won_all, run_all) if run_all else "-"
        print("| %s | %s | %s |" % (m, " | ".join(cells), overall))
    unfinished = [k for k, r in results.items() if r is None]
    if unfinished:
        print("\nRaces that did not finish within %d frames: %s" % (FRAME_CAP, unfinished))
    if a.per_level:
        print()
        print("| level | " + " | ".join(modes) + " |")
        print("|---:|" + "---|" * len(modes))
        for lv in levels:
            row = []
            for m in modes:
                rs = [results[(m, lv, s)] for s in seeds]
                row.append("".join("W" if r else ("?" if r is None else "-") for r in rs))
            print("| %d | %s |" % (lv, " | ".join(row)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
