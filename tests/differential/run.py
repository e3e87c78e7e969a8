#!/usr/bin/env python3
"""Runs the generated cases (cases.py) with two builds of veldor and compares them.

Each case is run by the baseline build, then by the new build, in the same
scratch folder (same path: paths show in the output and in VELDOR.DEF's
place), with HOME and XDG_CONFIG_HOME there, standard input from
/dev/null and the clock faked by libfaketime (stopped at the run's time;
files' times stay real, as the case sets them).  After each run it keeps
standard output, standard error, the exit status and every file of the
folder (VELDOR.DEF, the history, the logs), and compares them byte for
byte, after the declared mends (mends.py).  It prints the count of cases
per kind, of runs per verdict (by the baseline's screen), and for each
case that differs a reproducer.  Exit status 0 when every case agrees,
1 when one differs, 2 on a usage error or a setup that does not work, 77
when libfaketime or the time zone database is missing.
scripts/differential builds the two programs and calls this.
"""

import argparse
import collections
import multiprocessing
import os
import shutil
import sys
import time
import typing
import zoneinfo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cases  # noqa: E402
import mends  # noqa: E402
from case_folder import faketime_library, run_case  # noqa: E402
from compare import compare  # noqa: E402
from shown import describe, steps_shown  # noqa: E402

VERDICT_MARKS = [(b"\x1b[43m", "warning"), (b"\x1b[46m", "OK"), (b"\x1b[5;32m", "doubtful")]
PLACE_NOTES = (b"its place", b"of its place")


def place_of(settings_before, outcome):
    """Whether the run had a place (*p) from the run before, and whether it served, by the run's notes."""
    if settings_before is None or b"\n*p" not in b"\n" + settings_before.replace(b"\r", b""):
        return "no place"
    if any(note in outcome.stderr for note in PLACE_NOTES):
        return "place did not serve"
    return "place served"


def verdict_of(args, outcome):
    if "--history" in args:
        return "history"
    if "-w" in args:
        return "watch"
    for mark, name in VERDICT_MARKS:
        if mark in outcome.stdout:
            return name
    return "failure"


# --- the workers -------------------------------------------------------------

class CaseResult(typing.NamedTuple):
    index: int
    kinds: list       # the case's kinds, with the place's by the baseline's notes
    verdicts: list    # each run's, by the baseline's screen
    places: list      # each run's (not --history), by the baseline's notes
    differs: object   # True, False, or None where the harness itself failed
    mended: list      # the names of the mends that made runs agree
    report: object    # (folder kept, lines of the diff) or None; (None, traceback) where the harness failed


SETUP = {}


def init_worker(setup):
    SETUP.update(setup)
    SETUP["slot"] = os.path.join(setup["scratch"], f"w{os.getpid()}")


def work(index):
    try:
        return work_on(index)
    except Exception:  # a fault of the harness itself: shown, and the whole run fails
        import traceback
        return CaseResult(index, [], [], [], None, [], (None, traceback.format_exc().splitlines()))


def work_on(index):
    s = SETUP
    kinds, steps = cases.make_case(s["seed"], index)
    root = os.path.join(s["slot"], "case")
    held = root + ".base"
    base, settings = run_case(root, s["base_exe"], steps, s["faketime"], s["is_root"], s["timeout"])
    if os.path.lexists(held):
        shutil.rmtree(held)
    os.rename(root, held)  # the new build runs in the same path
    new, _ = run_case(root, s["new_exe"], steps, s["faketime"], s["is_root"], s["timeout"])
    run_steps = [step for step in steps if step[0] == "run"]
    verdicts = [verdict_of(step[2], outcome) for step, outcome in zip(run_steps, base)]
    places = [place_of(before, outcome) for step, before, outcome in zip(run_steps, settings, base)
              if "--history" not in step[2]]
    compared = [compare(kinds, b, n) for b, n in zip(base, new)]
    differs = any(differ is not None for differ, _ in compared)
    mended = [name for _, names in compared for name in names]
    report = None
    if differs or s["keep"]:
        keep = os.path.join(s["failures"], f"case-{s['seed']}-{index}")
        report = (keep, keep_reproducer(keep, index, kinds, steps, held, root, base, new))
    else:
        shutil.rmtree(held)
        shutil.rmtree(root)
    kinds = sorted(set(kinds) | {p.replace(" ", "-") for p in places if p != "no place"})
    return CaseResult(index, kinds, verdicts, places, differs, mended, report)


def keep_reproducer(keep, index, kinds, steps, base_folder, new_folder, base, new):
    """Keeps both folders, each run's outputs, the case's steps and the diff in `keep`; returns the diff's lines."""
    if os.path.lexists(keep):
        shutil.rmtree(keep)
    os.makedirs(keep)
    os.rename(base_folder, os.path.join(keep, "base"))
    os.rename(new_folder, os.path.join(keep, "new"))
    lines = describe(steps, base, new, kinds)
    with open(os.path.join(keep, "diff.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(keep, "case.txt"), "w") as f:
        f.write(f"case {index} of seed {SETUP['seed']}; kinds: {' '.join(kinds)}\n")
        f.write("\n".join(steps_shown(steps)) + "\n")
    for k, (b, n) in enumerate(zip(base, new), 1):
        for side, outcome in (("base", b), ("new", n)):
            for field in ("stdout", "stderr"):
                with open(os.path.join(keep, f"run{k}.{side}.{field}"), "wb") as f:
                    f.write(getattr(outcome, field))
            with open(os.path.join(keep, f"run{k}.{side}.status"), "w") as f:
                f.write(f"{outcome.status}\n")
    return lines


# --- the whole run -------------------------------------------------------------

def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--base-exe", required=True)
    p.add_argument("--new-exe", required=True)
    p.add_argument("-n", "--cases", type=int, default=10000)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--case", type=int, action="append", help="run only this case (again: more), and keep its folders")
    p.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 1)
    p.add_argument("--out", required=True, help="where the reproducers go (OUT/failures)")
    p.add_argument("--scratch", default=os.environ.get("TMPDIR", "/tmp"))
    p.add_argument("--timeout", type=float, default=30.0)
    p.add_argument("--show", type=int, default=5, help="how many differing cases to show in full")
    p.add_argument("--rerun", required=True, help="the command line that reruns one case (CASE stands for its number)")
    a = p.parse_args()

    faketime = faketime_library()
    if faketime is None:
        print("SKIP: libfaketime is missing (apt-get install faketime)")
        return 77
    try:
        for zone in cases.ZONES:
            zoneinfo.ZoneInfo(zone)
    except zoneinfo.ZoneInfoNotFoundError as e:
        print(f"SKIP: the time zone database lacks a zone the cases use ({e}; apt-get install tzdata)")
        return 77
    for exe in (a.base_exe, a.new_exe):
        if not os.access(exe, os.X_OK):
            print(f"veldor: {exe}: not an executable", file=sys.stderr)
            return 2
    failures = os.path.join(os.path.abspath(a.out), "failures")
    if not a.case:
        shutil.rmtree(failures, ignore_errors=True)  # the reproducers of an earlier whole run
    os.makedirs(failures, exist_ok=True)
    scratch = os.path.join(a.scratch, f"veldor-differential-{os.getpid()}")
    os.makedirs(scratch)
    setup = {"seed": a.seed, "base_exe": os.path.abspath(a.base_exe), "new_exe": os.path.abspath(a.new_exe),
             "faketime": faketime, "is_root": os.geteuid() == 0, "timeout": a.timeout, "scratch": scratch,
             "failures": failures, "keep": bool(a.case)}
    indexes = a.case if a.case else range(a.cases)
    started = time.monotonic()
    kinds = collections.Counter()
    verdicts = collections.Counter()
    places = collections.Counter()
    mended = collections.Counter()
    differing = []
    runs = 0
    try:
        with multiprocessing.Pool(a.jobs, init_worker, (setup,)) as pool:
            for result in pool.imap_unordered(work, indexes, chunksize=4):
                kinds.update(result.kinds)
                verdicts.update(result.verdicts)
                places.update(result.places)
                mended.update(result.mended)
                runs += len(result.verdicts)
                if result.differs is not False or a.case:
                    differing.append((result.index, result.differs, result.report))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    seconds = time.monotonic() - started

    count = len(indexes)
    print(f"cases per kind (of {count}):")
    for name in sorted(kinds):
        print(f"  {name:28} {kinds[name]:6}")
    print(f"runs per verdict, by the baseline's screen (of {runs}):")
    for name in ("OK", "warning", "doubtful", "failure", "history", "watch"):
        print(f"  {name:28} {verdicts[name]:6}")
    print("runs (not --history) per place, by the baseline's notes:")
    for name in ("place served", "place did not serve", "no place"):
        print(f"  {name:28} {places[name]:6}")
    if not a.case:
        few = [name for name in sorted(kinds) if kinds[name] < count // 50]
        few += [name for name in ("OK", "warning", "doubtful", "failure") if verdicts[name] < count // 10]
        if few:
            print(f"fewer than {count // 50} cases (kinds) or {count // 10} runs (verdicts): {' '.join(few)}")
    if mends.MENDS:
        print("runs that agree only after a mend:")
        for mend in mends.MENDS:
            print(f"  {mend.name:28} {mended[mend.name]:6}  (issue {mend.issue}: {mend.why})")
    differing.sort()
    broken = [d for d in differing if d[1] is None]
    bad = [d for d in differing if d[1]]
    for index, _, (_, lines) in broken[:3]:
        print(f"case {index}: the harness failed:")
        print("\n".join("  " + line for line in lines[-6:]))
    shown_count = 0
    for index, differs, (keep, lines) in differing:
        if differs is None or (not differs and not a.case):
            continue
        if shown_count < a.show or a.case:
            print()
            print(f"case {index} {'DIFFERS' if differs else 'agrees'}; its folders, outputs and diff: {keep}")
            print("  rerun both builds: " + a.rerun.replace("CASE", str(index)))
            for line in lines[:200]:
                print("  " + line)
            if len(lines) > 200:
                print(f"  ... {len(lines) - 200} more lines in {keep}/diff.txt")
        shown_count += 1
    if len(bad) > a.show and not a.case:
        print(f"\n... and {len(bad) - a.show} more differing cases: " + " ".join(str(d[0]) for d in bad[a.show:a.show + 50]))
    print(f"\nveldor differential: {count} cases, {runs} runs in {seconds:.0f} s with {a.jobs} jobs: "
          f"{len(bad)} cases differ")
    if broken:
        print(f"veldor differential: the harness failed on {len(broken)} cases", file=sys.stderr)
        return 2
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
