"""Differences between the two builds that a named mend means to make.

The differential run compares every run of the baseline build ("base")
with the same run of the build under test ("new"), byte for byte.  A mend
that changes what a run shows or writes on purpose is declared here, so
that its differences are counted under its name and no longer fail the
run.  Declare it in MENDS as a Mend:

    Mend(
        name="history-lf-into-pipe",       # short, shown in the counts
        issue=35,                          # the issue that asks for it
        why="--history ends its lines in LF into a pipe",
        kinds={"opt-history"},             # only cases of these kinds (empty: all)
        normalise=lambda run: run.replace(stdout=run.stdout.replace(b"\\r\\n", b"\\n")),
    )

`kinds` limits the mend to cases counted under one of those kinds (see
the counts that a run prints, or cases.py).  `normalise` takes one run's
outcome (an Outcome: stdout, stderr, status, files, each as the run left
it) and returns it as it is once the mend's difference is taken out; it
is applied to the runs of both builds, in the order of MENDS, before they
are compared.  A function `excuse(case_kinds, base, new)` may stand in its
place or beside it, and says True where a remaining difference is the
mend's.  A run whose outcomes differ as they are but agree after the mends
is counted under the names of the mends that made them agree; a case
whose runs still differ is a failure and gets a reproducer.

Keep each normaliser narrow: it should take out the mend's difference and
nothing else, so that a fault that happens to touch the same bytes still
shows.
"""

import dataclasses
from typing import Callable, Optional


@dataclasses.dataclass(frozen=True)
class Outcome:
    """What one run left: its standard output and error, its exit status
    (an int, or "timeout"), and the case folder's entries after it, by
    path: ("file", mode, uid, bytes), ("dir", mode, uid) or ("link", target)."""

    stdout: bytes
    stderr: bytes
    status: object
    files: tuple  # sorted (path, entry) pairs

    def replace(self, **changes):
        return dataclasses.replace(self, **changes)

    def file(self, path):
        """The bytes of the file at `path` (relative to the case folder), or None."""
        for name, entry in self.files:
            if name == path and entry[0] == "file":
                return entry[3]
        return None

    def with_file(self, path, data):
        """The outcome with the file at `path` holding `data` in place of its bytes."""
        return self.replace(files=tuple((name, entry[:3] + (data,) if name == path and entry[0] == "file" else entry)
                                        for name, entry in self.files))


@dataclasses.dataclass(frozen=True)
class Mend:
    name: str
    issue: int
    why: str
    kinds: frozenset = frozenset()
    normalise: Optional[Callable[[Outcome], Outcome]] = None
    excuse: Optional[Callable[[frozenset, Outcome, Outcome], bool]] = None

    def applies_to(self, case_kinds):
        return not self.kinds or bool(self.kinds & set(case_kinds))


# What the runs of a clock that stepped now say on standard error, where
# the baseline believed the clock (issue 37): a clock more than a month
# behind the last run's place, a place dated ahead of the clock that
# serves, a log written while the clock stood back joined to the stretch.
CLOCK_FAR_BEHIND = b"before the last run's place ("
PLACE_AHEAD_SERVES = b"its place is dated in the future (did the clock go back?): it stays, and the log of today is read"
JOINED = b": note: written while the clock stood back; joined at line "
# A place dated ahead that does not follow the record is now told as such
# (its date no longer keeps it from the other checks).
AHEAD_LOOKED_FOR = b"its place is dated in the future (did the clock go back?): it stays, and the record is looked for"
NOT_FOLLOWING = b"its place does not follow the recorded logout (the clock went back, or *a was changed): the record is looked for"


def _ahead_told_as_not_following(run):
    return run.replace(stderr=run.stderr.replace(AHEAD_LOOKED_FOR, NOT_FOLLOWING))


def _ahead_place_checked(kinds, base, new):
    """A place dated ahead that fails a check of its log is told by that check."""
    return (AHEAD_LOOKED_FOR in base.stderr and AHEAD_LOOKED_FOR not in new.stderr and b"its place" in new.stderr
            and (base.status, base.stdout, base.files) == (new.status, new.stdout, new.files))


def _state_differs(kinds, base, new):
    """VELDOR.DEF or the history as the two builds left them differ: a run after one that a clock mend changed
    starts from another record, place or history."""
    def kept(outcome):
        return tuple((name, entry) for name, entry in outcome.files
                     if "VELDOR.DEF" in name or name.upper().endswith(".HIS"))
    return kept(base) != kept(new)


def _says(marker):
    return lambda kinds, base, new: marker in new.stderr and marker not in base.stderr


# The lines around a login on standard error (issue 36's, mended after a
# terminal test): Shift-JIS pairs after a trail byte 0xC2 are no longer
# escaped where the text is converted or read as Shift-JIS, and a UTF-8
# log's lines are converted for a Shift-JIS locale.  Both builds' lines
# are taken to one form: UTF-8 text in Shift-JIS, "\\uXXXX" for what has
# none, and the escape of such a lead byte undone.
def _context_in_one_form(run):
    import re

    def shift_jis(text):
        out = bytearray()
        for ch in text:
            try:
                out += ch.encode("cp932")
            except UnicodeEncodeError:
                out += b"\\u%04X" % ord(ch)
        return bytes(out)

    def one(line):
        if not (line.startswith(b"  ") or line.startswith(b"->")):
            return line
        body = line[2:]
        try:
            if any(b >= 0x80 for b in body):
                body = shift_jis(body.decode("utf-8"))
        except UnicodeDecodeError:
            pass
        body = re.sub(rb"\xC2\\x([89][0-9A-F])", lambda m: b"\xC2" + bytes.fromhex(m.group(1).decode()), body)
        return line[:2] + body

    return run.replace(stderr=b"\n".join(one(line) for line in run.stderr.split(b"\n")))


def _context_cut_elsewhere(kinds, base, new):
    """A context line that the escapes made longer was cut sooner: one is the start of the other."""
    if (base.status, base.stdout, base.files) != (new.status, new.stdout, new.files):
        return False
    a, b = _context_in_one_form(base).stderr.split(b"\n"), _context_in_one_form(new).stderr.split(b"\n")
    return len(a) == len(b) and all(x == y or (x[:2] in (b"  ", b"->") and (x.startswith(y) or y.startswith(x)))
                                    for x, y in zip(a, b))


def _checked_days_passed_over(kinds, base, new):
    """Under a clock set back, a run or a watch left VELDOR.DEF and the history as the baseline did, and only
    what it told of the logs of the days the clock stood for differs."""
    return base.files == new.files


MENDS: list = [
    Mend(
        name="clock-far-behind",
        issue=37,
        why="a clock more than 31 days before the place is said: no log read, nothing recorded, doubtful",
        kinds=frozenset(),
        excuse=_says(CLOCK_FAR_BEHIND),
    ),
    Mend(
        name="ahead-place-checked",
        issue=37,
        why="a place dated ahead of the clock is checked as any other; one that fails a check is told by it, and stays",
        kinds=frozenset({"clock-back", "zone-moved", "place-handwritten"}),
        excuse=_ahead_place_checked,
    ),
    Mend(
        name="place-ahead-serves",
        issue=37,
        why="a place up to 31 days ahead of the clock serves; today's log is read from the logout expected",
        kinds=frozenset({"clock-back", "zone-moved"}),
        normalise=_ahead_told_as_not_following,
        excuse=_says(PLACE_AHEAD_SERVES),
    ),
    Mend(
        name="clock-back-joined",
        issue=37,
        why="a log written while the clock stood back is joined by the host's times",
        kinds=frozenset(),
        excuse=_says(JOINED),
    ),
    Mend(
        name="clock-step-carried-on",
        issue=37,
        why="a later run starts from the record, place or history that a clock mend left",
        kinds=frozenset({"clock-back", "zone-moved", "place-handwritten"}),
        excuse=_state_differs,
    ),
    Mend(
        name="login-lines-by-form",
        issue=36,
        why="the lines around a login: Shift-JIS text whole where it is converted or read as Shift-JIS, a UTF-8 log's "
            "lines converted for a Shift-JIS locale",
        kinds=frozenset(),
        normalise=_context_in_one_form,
        excuse=_context_cut_elsewhere,
    ),
    Mend(
        name="clock-back-checked-days",
        issue=37,
        why="under a clock set back, the logs of the days it stood for before are read from the logout expected: "
            "their sessions, checked then, give no link, no notice and no old warning again",
        kinds=frozenset({"clock-back"}),
        excuse=_checked_days_passed_over,
    ),
]
