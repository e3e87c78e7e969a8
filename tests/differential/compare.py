"""Whether two builds' runs agree, after the declared mends (mends.py)."""

from mends import MENDS

FIELDS = ("status", "stdout", "stderr", "files")


def compare(case_kinds, base, new):
    """None where the runs agree; else the names of the fields that differ.  Also the mends that made them agree."""
    if base == new:
        return None, []
    used = []
    b, n = base, new
    for mend in MENDS:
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
