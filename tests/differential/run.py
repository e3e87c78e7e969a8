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
when libfaketime is missing.
scripts/differential builds the two programs and calls this.
"""

import argparse
import datetime
import collections
import difflib
import glob
import multiprocessing
import os
import shutil
import stat
import subprocess
import sys
import time
import zoneinfo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cases  # noqa: E402
import mends  # noqa: E402

VERDICT_MARKS = [(b"\x1b[43m", "warning"), (b"\x1b[46m", "OK"), (b"\x1b[5;32m", "doubtful")]
FIELDS = ("status", "stdout", "stderr", "files")


def faketime_library():
    found = sorted(glob.glob("/usr/lib/*/faketime/libfaketime.so.1")) + sorted(glob.glob("/usr/lib/faketime/libfaketime.so.1"))
    return found[0] if found else None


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
    for mark, name in VERDICT_MARKS:
        if mark in outcome.stdout:
            return name
    return "failure"


# --- one case in one folder --------------------------------------------------

def local_seconds(text, zone):
    """The time `text` ("YYYY-MM-DD HH:MM:SS", local time in `zone`) in seconds since the epoch."""
    return datetime.datetime.strptime(text, "%Y-%m-%d %H:%M:%S").replace(tzinfo=zoneinfo.ZoneInfo(zone)).timestamp()


def in_zone(text, written_in, zone):
    """The local time `text` of zone `written_in` as a local time of `zone`."""
    moment = datetime.datetime.fromtimestamp(local_seconds(text, written_in), zoneinfo.ZoneInfo(zone))
    return moment.strftime("%Y-%m-%d %H:%M:%S")


def apply_step(root, step, is_root, zone):
    kind = step[0]
    path = os.path.join(root, step[1]) if len(step) > 1 and kind != "symlink" else None
    if kind == "write":
        _, _, data, mtime, mode = step
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path)
        elif os.path.lexists(path) and not os.path.isfile(path) and not os.path.islink(path):
            os.remove(path)  # a FIFO
        with open(path, "r+b" if os.path.isfile(path) else "wb") as f:
            f.write(data.replace(b"{ROOT}", root.encode()))
            f.truncate()
        os.chmod(path, mode)
        if mtime is not None:
            seconds = local_seconds(mtime, zone)
            os.utime(path, (seconds, seconds))
    elif kind == "mkdir":
        os.makedirs(path, exist_ok=True)
    elif kind == "remove":
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path)
        elif os.path.lexists(path):
            os.remove(path)
    elif kind == "mkfifo":
        os.makedirs(os.path.dirname(path), exist_ok=True)
        os.mkfifo(path)
    elif kind == "rename":
        new = os.path.join(root, step[2])
        if os.path.lexists(path):
            if os.path.isdir(new) and not os.path.islink(new):
                shutil.rmtree(new)
            elif os.path.lexists(new):
                os.remove(new)
            os.rename(path, new)
    elif kind == "truncate":
        if os.path.isfile(path):
            os.truncate(path, step[2])
    elif kind == "chmod":
        if os.path.lexists(path):
            os.chmod(path, step[2])
    elif kind == "chown":
        if os.path.lexists(path):
            if is_root:
                os.chown(path, step[2], step[2], follow_symlinks=False)
            else:
                os.chmod(path, os.stat(path).st_mode & 0o7777 | 0o002)
    elif kind == "symlink":
        link = os.path.join(root, step[2])
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(step[1], link)
    elif kind == "edit_def":
        edit_settings(path, step[2])
    else:
        raise ValueError(f"unknown step {kind}")


def edit_settings(path, how):
    """Edits the settings file as a user would by hand."""
    if not os.path.isfile(path):
        return
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    out = []
    skip = False
    for k, line in enumerate(lines):
        if skip:
            skip = False
            if how == "drop_place":
                continue
            if how == "bad_place":
                out.append(b"2026/01/01 99999999 0123456789abcdef " + line.rsplit(b" ", 1)[-1])
                continue
            if how == "blank_record":
                out.append(b"\r" if line.endswith(b"\r") else b"")
                continue
        if line.rstrip(b"\r") == b"*p" and how in ("drop_place", "bad_place"):
            skip = True
            if how == "drop_place":
                continue
        if line.rstrip(b"\r") == b"*a" and how == "blank_record":
            skip = True
        out.append(line)
    with open(path, "r+b") as f:
        data = b"\n".join(out)
        f.write(data)
        f.truncate()


def snapshot(root):
    entries = []
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(dirs) + sorted(files):
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root)
            st = os.lstat(path)
            if stat.S_ISLNK(st.st_mode):
                entries.append((rel, ("link", os.readlink(path))))
            elif stat.S_ISDIR(st.st_mode):
                entries.append((rel, ("dir", st.st_mode & 0o7777, st.st_uid)))
            elif not stat.S_ISREG(st.st_mode):
                entries.append((rel, ("special", stat.S_IFMT(st.st_mode), st.st_mode & 0o7777, st.st_uid)))
            else:
                with open(path, "rb") as f:
                    entries.append((rel, ("file", st.st_mode & 0o7777, st.st_uid, f.read())))
    entries.sort()
    return tuple(entries)


def run_case_in(root, exe, steps, faketime, is_root, timeout):
    """Builds the case's folder step by step and runs `exe` at each run step."""
    if os.path.lexists(root):
        shutil.rmtree(root)
    os.makedirs(root)
    outcomes = []
    settings = []
    zone = "UTC"
    for step in steps:
        if step[0] == "zone":
            zone = step[1]
            continue
        if step[0] != "run":
            apply_step(root, step, is_root, zone)
            continue
        _, when, args, locale, run_zone = step
        settings.append(settings_file(root))
        env = {"HOME": root, "XDG_CONFIG_HOME": os.path.join(root, ".config"), "PATH": "/usr/bin:/bin",
               "LC_ALL": locale, "TZ": run_zone, "LD_PRELOAD": faketime, "FAKETIME": in_zone(when, zone, run_zone),
               "NO_FAKE_STAT": "1",
               "DONT_FAKE_MONOTONIC": "1",
               # faketime's library comes before a sanitizer's runtime (a build under ASan).
               "ASAN_OPTIONS": ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))}
        if "UBSAN_OPTIONS" in os.environ:
            env["UBSAN_OPTIONS"] = os.environ["UBSAN_OPTIONS"]
        try:
            done = subprocess.run([exe] + args, cwd=root, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                                  timeout=timeout)
            status, stdout, stderr = done.returncode, done.stdout, done.stderr
        except subprocess.TimeoutExpired as e:
            status, stdout, stderr = "timeout", e.stdout or b"", e.stderr or b""
        outcomes.append(mends.Outcome(stdout, stderr, status, snapshot(root)))
    return outcomes, settings


def settings_file(root):
    for path in ("VELDOR.DEF", "conf/VELDOR.DEF"):
        try:
            with open(os.path.join(root, path), "rb") as f:
                return f.read()
        except OSError:
            pass
    return None


def compare(case_kinds, base, new):
    """None where the runs agree; else the names of the fields that differ.  Also the mends that made them agree."""
    if base == new:
        return None, []
    used = []
    b, n = base, new
    for mend in mends.MENDS:
        if not mend.applies_to(case_kinds):
            continue
        if mend.normalise is not None:
            b2, n2 = mend.normalise(b), mend.normalise(n)
            if (b2, n2) != (b, n):
                used.append(mend.name)
            b, n = b2, n2
        if b == n:
            return None, used
        if mend.excuse is not None and mend.excuse(frozenset(case_kinds), b, n):
            return None, used + [mend.name]
    if b == n:
        return None, used
    return [f for f in FIELDS if getattr(b, f) != getattr(n, f)], []


# --- showing a difference ----------------------------------------------------

def shown(data):
    if isinstance(data, int) or isinstance(data, str):
        return [str(data)]
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        text = data.decode("cp932", errors="backslashreplace")
    out = []
    for line in text.split("\n"):
        out.append("".join(c if c >= " " or c == "\t" else "^" + chr(ord(c) + 64) for c in line))
    return out


def files_shown(files):
    out = []
    for name, entry in files:
        if entry[0] == "file":
            out.append(f"== {name} (file, mode {entry[1]:o}, uid {entry[2]}, {len(entry[3])} bytes)")
            if len(entry[3]) <= 4096:
                out += ["   " + line for line in shown(entry[3])]
        else:
            out.append(f"== {name} {entry}")
    return out


def describe(steps, outcomes_base, outcomes_new, case_kinds):
    lines = []
    run = 0
    for step in steps:
        if step[0] != "run":
            continue
        base, new = outcomes_base[run], outcomes_new[run]
        differ, _ = compare(case_kinds, base, new)
        run += 1
        if differ is None:
            continue
        lines.append(f"run {run}: veldor {' '.join(step[2])[:200]} at {step[1]} (LC_ALL={step[3]}, TZ={step[4]}, the logs' "
                     f"zone's time): differs in {', '.join(differ)}")
        for field in differ:
            if field == "files":
                a, b = files_shown(base.files), files_shown(new.files)
            else:
                a, b = shown(getattr(base, field)), shown(getattr(new, field))
            lines += list(difflib.unified_diff(a, b, f"base {field}", f"new {field}", lineterm="", n=2))
    return lines


def steps_shown(steps):
    out = []
    for step in steps:
        if step[0] == "write":
            data = step[2]
            out.append(f"write {step[1]} ({len(data)} bytes, mtime {step[3]}, mode {step[4]:o})")
            if len(data) <= 2048:
                out += ["    " + line for line in shown(data)]
        else:
            out.append(" ".join(str(part) for part in step))
    return out


# --- the workers -------------------------------------------------------------

SETUP = {}


def init_worker(setup):
    SETUP.update(setup)
    SETUP["slot"] = os.path.join(setup["scratch"], f"w{os.getpid()}")


def work(index):
    try:
        return work_on(index)
    except Exception:  # a fault of the harness itself: shown, and the whole run fails
        import traceback
        return index, [], [], [], None, [], (None, traceback.format_exc().splitlines())


def work_on(index):
    s = SETUP
    kinds, steps = cases.make_case(s["seed"], index)
    root = os.path.join(s["slot"], "case")
    held = root + ".base"
    base, settings = run_case_in(root, s["base_exe"], steps, s["faketime"], s["is_root"], s["timeout"])
    if os.path.lexists(held):
        shutil.rmtree(held)
    os.rename(root, held)
    new, _ = run_case_in(root, s["new_exe"], steps, s["faketime"], s["is_root"], s["timeout"])
    verdicts = []
    places = []
    differs = False
    used = []
    run = 0
    for step in steps:
        if step[0] != "run":
            continue
        verdicts.append(verdict_of(step[2], base[run]))
        if "--history" not in step[2]:
            places.append(place_of(settings[run], base[run]))
        differ, mended = compare(kinds, base[run], new[run])
        used += mended
        differs = differs or differ is not None
        run += 1
    report = None
    if differs or s.get("keep"):
        keep = os.path.join(s["failures"], f"case-{s['seed']}-{index}")
        if os.path.lexists(keep):
            shutil.rmtree(keep)
        os.makedirs(keep)
        os.rename(held, os.path.join(keep, "base"))
        os.rename(root, os.path.join(keep, "new"))
        lines = describe(steps, base, new, kinds)
        with open(os.path.join(keep, "diff.txt"), "w") as f:
            f.write("\n".join(lines) + "\n")
        with open(os.path.join(keep, "case.txt"), "w") as f:
            f.write(f"case {index} of seed {s['seed']}; kinds: {' '.join(kinds)}\n")
            f.write("\n".join(steps_shown(steps)) + "\n")
        for k, (b, n) in enumerate(zip(base, new), 1):
            for side, o in (("base", b), ("new", n)):
                for field in ("stdout", "stderr"):
                    with open(os.path.join(keep, f"run{k}.{side}.{field}"), "wb") as f:
                        f.write(getattr(o, field))
                with open(os.path.join(keep, f"run{k}.{side}.status"), "w") as f:
                    f.write(f"{o.status}\n")
        report = (keep, lines)
    else:
        shutil.rmtree(held)
        shutil.rmtree(root)
    kinds = sorted(set(kinds) | {p.replace(" ", "-") for p in places if p != "no place"})
    return index, kinds, verdicts, places, differs, used, report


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
            for index, case_kinds, case_verdicts, case_places, differs, used, report in pool.imap_unordered(
                    work, indexes, chunksize=4):
                kinds.update(case_kinds)
                verdicts.update(case_verdicts)
                places.update(case_places)
                mended.update(used)
                runs += len(case_verdicts)
                if differs is not False or a.case:
                    differing.append((index, differs, report))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    seconds = time.monotonic() - started

    count = len(indexes)
    print(f"cases per kind (of {count}):")
    for name in sorted(kinds):
        print(f"  {name:28} {kinds[name]:6}")
    print(f"runs per verdict, by the baseline's screen (of {runs}):")
    for name in ("OK", "warning", "doubtful", "failure", "history"):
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
