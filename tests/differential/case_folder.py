"""One case's folder, built step by step, and the runs of one program in it.

`run_case(root, exe, steps, ...)` makes the folder `root` afresh, applies
the case's steps (cases.py) in order and runs `exe` at each run step, with
HOME and XDG_CONFIG_HOME in the folder, standard input from /dev/null,
LC_ALL and TZ as the step gives them and the clock stopped at the step's
time by libfaketime (files' times stay as the steps set them).  It returns
each run's Outcome (mends.py) and the settings file as each run found it.
"""

import datetime
import glob
import os
import shutil
import signal
import stat
import subprocess
import threading
import time
import zoneinfo

from mends import Outcome


def faketime_library():
    found = sorted(glob.glob("/usr/lib/*/faketime/libfaketime.so.1")) + sorted(glob.glob("/usr/lib/faketime/libfaketime.so.1"))
    return found[0] if found else None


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


def run_case(root, exe, steps, faketime, is_root, timeout):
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
        status, stdout, stderr = run_program([exe] + args, root, env, timeout, "-w" in args)
        outcomes.append(Outcome(stdout, stderr, status, snapshot(root)))
    return outcomes, settings


def run_program(command, folder, env, timeout, watch):
    """Runs the program to its end, or a watch until it waits and then SIGTERM; gives its status and outputs.

    Both outputs are read as they come, so that a watch never waits on a full pipe."""
    process = subprocess.Popen(command, cwd=folder, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    outputs = [bytearray(), bytearray()]
    readers = [threading.Thread(target=drain, args=(pipe, into)) for pipe, into in zip((process.stdout, process.stderr),
                                                                                       outputs)]
    for reader in readers:
        reader.start()
    if watch:
        wait_until_idle(process.pid, timeout)
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
    try:
        status = process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        status = "timeout"
    for reader in readers:
        reader.join()
    return status, bytes(outputs[0]), bytes(outputs[1])


def drain(pipe, into):
    with pipe:
        for block in iter(lambda: pipe.read1(65536), b""):
            into += block


def wait_until_idle(pid, timeout):
    """Waits until the process has slept (state S) for 0.2 s on end, or `timeout` seconds have passed."""
    started = time.monotonic()
    asleep = 0
    while asleep < 10 and time.monotonic() - started < timeout:
        time.sleep(0.02)
        try:
            with open(f"/proc/{pid}/stat") as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            return
        if state in ("Z", "X"):  # it has ended by itself
            return
        asleep = asleep + 1 if state == "S" else 0


def settings_file(root):
    for path in ("VELDOR.DEF", "conf/VELDOR.DEF"):
        try:
            with open(os.path.join(root, path), "rb") as f:
                return f.read()
        except OSError:
            pass
    return None
