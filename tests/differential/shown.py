"""A run's bytes, a case's steps and the difference of two runs as text for a person.

Shift-JIS and UTF-8 are shown as text; control bytes as ^X (the line ends
stay line ends, so a CR shows as ^M at a line's end)."""

import difflib

from compare import compare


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
