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


# No mend is declared yet: the two builds must agree on every run.
MENDS: list = []
