"""The generated cases of the differential run.

A case is a short life of one user: a log folder, a VELDOR.DEF, the
sessions that the user's terminal program writes into the logs, and one to
four runs of veldor on successive fake days, with things that happen to the
files between the runs (a log cut short, rewritten, made writable by
others, a folder that goes away, settings edited by hand).

`make_case(seed, index)` gives the case as plain values: its kinds (the
names it is counted under) and its steps, in order.  A step is a tuple:

  ("write", PATH, BYTES, MTIME, MODE)   a file with these bytes; MTIME is
                                        "YYYY-MM-DD HH:MM:SS" or None;
                                        b"{ROOT}" in BYTES stands for the
                                        case folder
  ("mkdir", PATH)                       a folder (and its parents)
  ("remove", PATH)                      a file, link or folder, if there
  ("rename", PATH, NEW)
  ("truncate", PATH, LENGTH)            cut short in place (same file)
  ("chmod", PATH, MODE)
  ("chown", PATH, UID)                  another owner (root only; elsewhere
                                        the file is made writable by others)
  ("symlink", TARGET, PATH)
  ("mkfifo", PATH)
  ("edit_def", PATH, HOW)               an edit of the settings file as the
                                        last run left it: "drop_place",
                                        "bad_place", "blank_record"
  ("zone", ZONE)                        the time zone (tz database name) in
                                        which the logs were written: every
                                        MTIME and WHEN is a local time there
  ("run", WHEN, ARGS, LOCALE, ZONE)     veldor at fake time WHEN with ARGS,
                                        LC_ALL=LOCALE and TZ=ZONE (a watch,
                                        -w, is ended once it waits)

PATH is relative to the case folder, which is the runs' working folder and
HOME.  The same seed and index always give the same case.
"""

import datetime as dt
import random

LOGIN = "前回LOG OUT "
LOGOUT = "        LOG OUT －－－ "
OTHER_UID = 4242

CHAT = [
    "こんにちは、皆さん",
    "ＦＳＥＲＶ　ＭＡＩＮ",
    "Hello from the forum",
    "LOG OUT は明日にします",
    "  LOG OUT －－－ not a host line",
    "前回のLOG OUTについて",
    "ﾃｽﾄ ﾃﾞｽ",
    "*z",
    "READY",
    "Kanji 漢字 ひらがな カタカナ",
    "\x1a in the middle of a line",
    "line with\ttab",
]

DAY0 = dt.datetime(2026, 11, 1)
ZONES = ["UTC", "Asia/Tokyo", "America/New_York", "Europe/Berlin"]


def host_time(t):
    return t.strftime("%Y/%m/%d %H:%M:%S")


def clock(t):
    return t.strftime("%Y-%m-%d %H:%M:%S")


class Style:
    """How a terminal program writes its logs."""

    def __init__(self, rng):
        self.encoding = rng.choice(["sjis", "sjis", "utf8", "utf8-bom", "utf8-minus"])
        self.eol = rng.choice(["\r\n", "\r\n", "\n", "\r"])
        self.by_session_start = rng.random() < 0.5
        self.new_log_each_day = rng.random() < 0.6
        # Line ends that the log's own do not match: a modem's result codes
        # in CR LF in a log of CR line ends, a progress meter's lone CRs in
        # one of LF line ends, LF alone among CR LF.
        self.mixed = rng.random() < 0.25
        self.modem_eol = {"\r\n": "\n", "\n": "\n", "\r": rng.choice(["\r\n", "\n"])}[self.eol] if self.mixed else self.eol

    def encode(self, text):
        if self.encoding == "sjis":
            return text.encode("cp932")
        if self.encoding == "utf8-minus":
            text = text.replace("－", "−")
        return text.encode("utf-8")

    def start_of_log(self):
        return b"\xef\xbb\xbf" if self.encoding == "utf8-bom" else b""

    def kinds(self):
        eol = {"\r\n": "crlf", "\n": "lf", "\r": "cr"}[self.eol]
        return ["enc-" + self.encoding, "eol-" + eol,
                "named-by-session-start" if self.by_session_start else "named-by-line-day",
                "new-log-each-day" if self.new_log_each_day else "log-appended"] + (["eol-mixed"] if self.mixed else [])


class Log:
    def __init__(self, start):
        self.data = bytearray(start)
        self.mtime = None
        self.dirty = True
        self.host_lines = []  # (offset of the line, offset after it)


class Case:
    def __init__(self, seed, index):
        self.rng = random.Random(f"{seed}:{index}")
        self.kinds = set()
        self.steps = []
        self.logs = {}  # name -> Log
        rng = self.rng
        self.style = Style(rng)
        self.kinds.update(self.style.kinds())
        self.folder = "LOG"
        self.head = rng.choice(["NF", "NF", "LG", "", "NIFTY001"])
        self.tail = rng.choice([".LOG", ".LOG", ".TXT", "", ".LOG1234"])
        if self.head == "":
            self.kinds.add("name-no-head")
        if self.tail == "":
            self.kinds.add("name-no-tail")
        if len(self.head) == 8 or len(self.tail) == 8:
            self.kinds.add("name-longest-parts")
        self.now = DAY0 + dt.timedelta(days=rng.randrange(0, 500), hours=rng.randrange(6, 20))
        self.host_last = host_time(self.now - dt.timedelta(days=rng.randrange(1, 4), minutes=rng.randrange(0, 600)))
        self.user_last = self.host_last  # the user's own last logout, as the user's logs show it
        self.intruders = 0
        # The first log begins with the host's login line (the terminal
        # program's log was started in the middle of a session).
        self.mid_session = rng.random() < 0.08
        if self.mid_session:
            self.kinds.add("log-starts-at-host-line")

    # --- the files -------------------------------------------------------

    def log_name(self, day):
        return f"{self.folder}/{self.head}{day.month:02d}{day.day:02d}{self.tail}"

    def log_for(self, day):
        name = self.log_name(day)
        log = self.logs.get(name)
        if log is not None and self.style.new_log_each_day and log.mtime is not None and log.mtime.date() < day.date():
            log = None
        if log is None:
            log = Log(self.style.start_of_log())
            self.logs[name] = log
        return log

    def put(self, day, at, text, host=False, eol=True, modem=False):
        log = self.log_for(day)
        start = len(log.data)
        ending = self.style.modem_eol if modem else self.style.eol
        log.data += self.style.encode(text) + (ending.encode() if eol else b"")
        log.mtime = at
        log.dirty = True
        if host:
            log.host_lines.append((start, len(log.data)))

    def flush_logs(self):
        for name, log in self.logs.items():
            if log.dirty:
                self.steps.append(("write", name, bytes(log.data), clock(log.mtime) if log.mtime else None, 0o644))
                log.dirty = False

    # --- the host and the user -------------------------------------------

    def session(self, login, minutes, lose_login=False, lose_logout=False, quotes=0, partial=False):
        rng = self.rng
        logout = login + dt.timedelta(minutes=minutes, seconds=rng.randrange(60))
        start_day = login - dt.timedelta(seconds=40)

        def put(at, text, host=False, eol=True, modem=False):
            self.put(start_day if self.style.by_session_start else at, at, text, host, eol, modem)

        if not self.mid_session:
            put(login - dt.timedelta(seconds=40), "ATDT 0123456789", modem=True)
            put(login - dt.timedelta(seconds=20), "CONNECT 9600", modem=True)
        self.mid_session = False
        if self.style.mixed and rng.random() < 0.5:
            # Before the login line: a progress meter's lone CRs (a few, or
            # eight and more), or in a log of CR line ends a line that ends
            # in LF alone.
            if self.style.eol == "\r":
                put(login - dt.timedelta(seconds=10), "ready", modem=True)
            else:
                put(login - dt.timedelta(seconds=10),
                    "接続中 " + "\r".join(f"{p:3d}%" for p in range(rng.randrange(1, 13))))
        if not lose_login:
            put(login, LOGIN + self.host_last, host=True)
        n = rng.randrange(1, 5)
        for k in range(1, n + 1):
            at = login + (logout - login) * k / (n + 1)
            put(at, rng.choice(CHAT))
            if self.style.mixed and self.style.eol == "\n" and rng.random() < 0.5:
                put(at, "受信中 " + "\r".join(f"{p:3d}%" for p in range(0, 101, rng.choice([10, 25, 50]))))
            if quotes and rng.random() < 0.6:
                # A mail that quotes the host's lines at line starts.
                quotes -= 1
                when = rng.choice([self.user_last, host_time(logout + dt.timedelta(hours=rng.randrange(1, 30))),
                                   host_time(login - dt.timedelta(days=rng.randrange(1, 9))), self.host_last])
                put(at, rng.choice([LOGIN, LOGOUT]) + when, host=True)
        self.host_last = host_time(logout)
        if not lose_logout:
            put(logout, LOGOUT + self.host_last, host=True, eol=not partial)
        if not partial:
            put(logout + dt.timedelta(seconds=3), "NO CARRIER", modem=True)
        self.user_last = self.host_last
        return logout

    def intruder(self, after, before):
        span = max(int((before - after).total_seconds()) - 400, 60)
        login = after + dt.timedelta(seconds=self.rng.randrange(60, span + 60))
        self.host_last = host_time(login + dt.timedelta(seconds=self.rng.randrange(90, 300)))
        self.intruders += 1


def settings_bytes(case, record, place_line, history, eol):
    lines = []
    if case.rng.random() < 0.3:
        lines += ["; my settings", "*D not a marker"]
    dir_form = case.rng.choice(["relative", "relative", "dot", "home", "absolute"])
    case.kinds.add("dir-" + dir_form)
    directory = {"relative": "LOG/", "dot": "./LOG/", "home": "~/LOG/", "absolute": "{ROOT}/LOG/"}[dir_form]
    parts = [("*d", directory), ("*h", case.head), ("*w", case.tail)]
    case.rng.shuffle(parts)
    for marker, value in parts:
        lines += [marker, value]
    if history:
        lines += ["*l", history]
    lines += ["*a", record]
    if place_line is not None:
        lines += ["*b", "", "*p", place_line]
    lines += ["*z"]
    return (eol.join(lines) + eol).encode("cp932")


BAD_SETTINGS = {
    "empty": b"",
    "no-end": b"*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n\r\n",
    "marker-last": b"*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n",
    "head-too-long": b"*d\r\nLOG/\r\n*h\r\nNIFTYSERV\r\n*w\r\n.LOG\r\n*a\r\n\r\n*z\r\n",
    "record-too-long": b"*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n2026/12/20 23:41:07 and more\r\n*z\r\n",
    "no-record": b"*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*z\r\n",
    "dir-after-record": b"*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n\r\n*d\r\nLOG/\r\n*z\r\n",
    "only-end": b"*z\r\n",
    "eof-mark": b"*d\r\nLOG/\r\n*h\r\nNF\x1a\r\n*w\r\n.LOG\r\n*a\r\n\r\n*z\r\n",
}


def make_case(seed, index):
    case = Case(seed, index)
    rng = case.rng
    kinds = case.kinds
    steps = case.steps
    case.zone = rng.choices(ZONES, [70, 10, 10, 10])[0]
    if case.zone != "UTC":
        kinds.add("zone-" + case.zone.split("/")[1].lower())
    steps.append(("zone", case.zone))

    runs = rng.choice([1, 2, 2, 3, 3, 4])
    kinds.add(f"runs-{runs}")
    in_conf = rng.random() < 0.15
    def_dir = "conf/" if in_conf else ""
    if in_conf:
        kinds.add("settings-in-folder")
    def_path = def_dir + "VELDOR.DEF"
    history = None
    if rng.random() < 0.35:
        history = rng.choice(["VELDOR.HIS", "hist/V.HIS"])
        kinds.add("history-file")
    night = rng.random() < 0.35
    if night:
        kinds.add("night")
    eol = "\r\n" if rng.random() < 0.8 else "\n"
    if eol == "\n":
        kinds.add("settings-lf")

    # The logs before the first run: the session whose logout is recorded.
    record_kind = rng.choices(["empty", "true", "other"], [25, 60, 15])[0]
    kinds.add("record-" + record_kind)
    if rng.random() < 0.12:
        # Last year's log of a date in the stretch, left in the folder.
        kinds.add("last-year-log")
        year_ago = case.now - dt.timedelta(days=rng.choice([365, 366]) - rng.randrange(0, 3))
        saved = case.host_last
        case.host_last = host_time(year_ago - dt.timedelta(days=1))
        case.session(year_ago, rng.randrange(5, 50))
        case.host_last = saved
        case.user_last = saved
    prior_login = case.now - dt.timedelta(days=rng.randrange(0, 3), hours=rng.randrange(1, 5))
    if night:
        prior_login = prior_login.replace(hour=23, minute=rng.randrange(0, 59))
    case.session(prior_login, rng.randrange(5, 90))
    record = {"empty": "", "true": case.user_last,
              "other": host_time(prior_login + dt.timedelta(minutes=rng.choice([-300, -2, 2, 300])))}[record_kind]
    place_line = None
    if rng.random() < 0.1:
        kinds.add("place-handwritten")
        place_line = rng.choice(["2026/12/20 4711 0f3c8d2a9b1e7c55 {ROOT}/LOG/NF1220.LOG", "garbage",
                                 "2099/01/01 0 0000000000000000 {ROOT}/LOG/NF0101.LOG", ""])
    bad = None
    if rng.random() < 0.08:
        bad = rng.choice(sorted(BAD_SETTINGS))
        kinds.add("fail-bad-settings")
    if in_conf:
        steps.append(("mkdir", "conf"))
    if history and "/" in history:
        steps.append(("mkdir", def_dir + history.rsplit("/", 1)[0]))
    steps.append(("mkdir", "LOG"))
    text = BAD_SETTINGS[bad] if bad is not None else settings_bytes(case, record, place_line, history, eol)
    if bad is not None and history:
        text = text.replace(b"*z\r\n", f"*l\r\n{history}\r\n*z\r\n".encode(), 1)
    steps.append(("write", def_path, text, None, 0o644))
    if rng.random() < 0.04:
        kinds.add("fail-missing-settings")
        steps.append(("remove", def_path))

    big = rng.random() < 0.035
    flood = rng.random() < 0.035
    # Trouble, each planned before one of the runs.
    troubles = ["cut", "rewrite-same", "rewrite-changed", "untrusted-mode", "group-write", "other-owner",
                "owner-as-settings", "untrusted-link", "missing-folder", "log-is-folder", "deleted-log",
                "place-dropped", "place-bad", "record-blanked", "bad-settings-later", "log-is-fifo",
                "settings-is-folder"] + (["history-untrusted"] * 2 if history else [])
    planned = {}
    for run in range(runs):
        if rng.random() < 0.45:
            planned[run] = rng.choice(troubles)

    t = case.now
    for run in range(runs):
        # The sessions since the last run, then the run.
        day = t.replace(hour=0, minute=0, second=0) + dt.timedelta(days=rng.choice([0, 1, 1, 1, 2]) if run else 0)
        sessions = rng.choices([0, 1, 2, 3], [12, 45, 30, 13])[0]
        clock_back = run > 0 and rng.random() < 0.06
        if run > 0 and not clock_back and rng.random() < 0.04:
            # Back after a year away: the place is a year old.
            kinds.add("year-away")
            day += dt.timedelta(days=rng.choice([364, 366, 380]))
        elif run > 0 and not clock_back and rng.random() < 0.08:
            # Days of sessions without a run: a stretch of many logs, as
            # long as the look back for the record reaches, or longer.
            kinds.add("days-not-run")
            gap = rng.choice([5, 12, 30, 31, 32, 45])
            first = t.replace(hour=0, minute=0, second=0)
            for k in range(1, gap):
                if rng.random() < 0.5:
                    if rng.random() < 0.1:
                        kinds.add("intruder")
                        case.intruder(first + dt.timedelta(days=k, hours=2), first + dt.timedelta(days=k, hours=7))
                    case.session(first + dt.timedelta(days=k, hours=rng.randrange(8, 21)), rng.randrange(5, 60))
            day = first + dt.timedelta(days=gap)
        start = max(t + dt.timedelta(minutes=5), day + dt.timedelta(hours=rng.randrange(7, 20)))
        if night:
            start = max(t + dt.timedelta(minutes=5), day + dt.timedelta(hours=22, minutes=rng.randrange(30, 89)))
        at = start
        for s in range(sessions):
            if rng.random() < 0.22:
                kinds.add("intruder")
                case.intruder(at - dt.timedelta(minutes=30), at)
            lose = rng.random() < 0.08
            quotes = rng.random() < 0.15
            partial = s == sessions - 1 and rng.random() < 0.05
            if lose:
                kinds.add("lost-line")
            if quotes:
                kinds.add("quoted-host-lines")
            if partial:
                kinds.add("partial-last-line")
            which = rng.random()
            logout = case.session(at, rng.randrange(2, 80) if not night else rng.randrange(20, 120),
                                  lose_login=lose and which < 0.5, lose_logout=lose and which >= 0.5,
                                  quotes=rng.randrange(1, 4) if quotes else 0, partial=partial)
            at = logout + dt.timedelta(minutes=rng.randrange(3, 120))
        if sessions == 0:
            kinds.add("no-session")
        if run == 0 and (big or flood):
            fill(case, at, big, flood)
        if sessions == 0 and rng.random() < 0.5:
            kinds.add("intruder")
            case.intruder(at - dt.timedelta(hours=3), at)
            # Only the next login shows it.
        when = at + dt.timedelta(minutes=rng.randrange(1, 40))
        if clock_back:
            # The clock went back (or the time zone west) since the run before.
            kinds.add("clock-back")
            when = t - dt.timedelta(days=rng.choice([1, 2, 40]), hours=rng.randrange(0, 5))
        trouble = planned.get(run)
        case.flush_logs()
        if trouble:
            kinds.add(trouble)
            trouble_step(case, trouble, def_path, history)
        args = []
        if rng.random() < 0.15:
            args.append(rng.choice(["-n", "--dry-run"]))
            kinds.add("opt-dry-run")
        if rng.random() < 0.35:
            args.append(rng.choice(["-s", "--verdict-status"]))
            kinds.add("opt-verdict-status")
        if history and rng.random() < 0.15:
            args = ["--history"]
            kinds.add("opt-history")
        if rng.random() < 0.06:
            # The watch: it reads the stretch, shows what warns or cannot be
            # checked, and is ended (SIGTERM) once it waits for the logs to grow.
            args = ["-w"] + ([rng.choice(["-s", "--verdict-status"])] if rng.random() < 0.6 else [])
            kinds.add("opt-watch")
        if rng.random() < 0.03:
            # A command line that is refused, or a directory longer than a path.
            args = rng.choice([["-x"], ["-w", "-n"], ["conf/", "more/"], ["x" * 5000 + "/"]])
            kinds.add("usage-error")
        elif in_conf:
            args.append(def_dir)
        locale = rng.choices(["C", "C.UTF-8", "ja_JP.SJIS"], [85, 10, 5])[0]
        if locale != "C":
            kinds.add("locale-" + locale.split(".")[1].lower().replace("-", ""))
        zone = case.zone
        if run > 0 and rng.random() < 0.05:
            # The time zone moved since the runs before (east or west).
            zone = rng.choice([z for z in ZONES if z != case.zone])
            kinds.add("zone-moved")
        steps.append(("run", clock(when), args, locale, zone))
        if history and rng.random() < 0.1:
            steps.append(("run", clock(when + dt.timedelta(seconds=30)), ["--history"] + ([def_dir] if in_conf else []),
                          locale, zone))
            kinds.add("opt-history")
        t = when
    return sorted(kinds), steps


def fill(case, at, big, flood):
    """Makes the day's log long: a flood of forged host lines, or 1 MiB and more of chat."""
    rng = case.rng
    name = case.log_name(at)
    log = case.logs.get(name)
    if log is None:
        log = case.log_for(at)
    if big:
        case.kinds.add("long-log")
        chunk = "".join(rng.choice(CHAT) + case.style.eol for _ in range(200))
        body = case.style.encode(chunk)
        copies = (rng.randrange(1100, 2200) * 1024) // len(body) + 1
        log.data += body * copies
    if flood:
        case.kinds.add("forged-flood")
        lines = []
        for k in range(rng.choice([300, 5000, 17000])):
            lines.append(rng.choice([LOGIN, LOGOUT]) + case.user_last)
        log.data += case.style.encode(case.style.eol.join(lines) + case.style.eol)
    # A login of the user after it, which the chain must still see.
    saved = case.host_last
    if rng.random() < 0.5:
        case.intruder(at, at + dt.timedelta(minutes=20))
    case.session(at + dt.timedelta(minutes=30), rng.randrange(3, 30))
    del saved
    log.dirty = True


def trouble_step(case, trouble, def_path, history):
    """What happens to the files just before a run."""
    rng = case.rng
    steps = case.steps
    names = sorted(case.logs)
    name = rng.choice(names) if names else case.log_name(case.now)
    log = case.logs.get(name)
    if trouble == "cut" and log is not None:
        if log.host_lines and rng.random() < 0.6:
            start, end = rng.choice(log.host_lines)
            length = rng.choice([start, end, end - 1, start + 5])
        else:
            length = rng.randrange(0, len(log.data) + 1)
        steps.append(("truncate", name, length))
        del log.data[length:]
        log.host_lines = [(s, e) for s, e in log.host_lines if e <= length]
    elif trouble in ("rewrite-same", "rewrite-changed") and log is not None:
        data = bytearray(log.data)
        if trouble == "rewrite-changed" and log.host_lines:
            start, end = rng.choice(log.host_lines)
            digit = end - len(case.style.eol) - 1
            if digit > start and 0x30 <= data[digit] <= 0x39:
                data[digit] = 0x30 + (data[digit] - 0x30 + 1) % 10
        # Written again, in two steps: emptied, then the text.
        steps.append(("truncate", name, 0))
        steps.append(("write", name, bytes(data), clock(log.mtime), 0o644))
        log.data = data
    elif trouble == "untrusted-mode" and log is not None:
        steps.append(("chmod", name, rng.choice([0o666, 0o646, 0o622])))
    elif trouble == "group-write" and log is not None:
        steps.append(("chmod", name, 0o664))
    elif trouble == "other-owner" and log is not None:
        steps.append(("chown", name, OTHER_UID))
    elif trouble == "owner-as-settings" and log is not None:
        steps.append(("chown", name, OTHER_UID))
        steps.append(("chown", def_path, OTHER_UID))
    elif trouble == "untrusted-link" and log is not None:
        hidden = f"LOG/.real{len(steps)}-" + name.rsplit("/", 1)[1]
        steps.append(("rename", name, hidden))
        steps.append(("symlink", hidden.rsplit("/", 1)[1], name))
        if rng.random() < 0.5:
            steps.append(("chmod", hidden, 0o666))
        else:
            steps.append(("chown", hidden, OTHER_UID))
        case.logs.pop(name)
    elif trouble == "missing-folder":
        steps.append(("rename", "LOG", "LOG.away"))
        case.logs = {}
        case.kinds.add("fail-missing-folder")
    elif trouble == "log-is-folder":
        steps.append(("remove", name))
        steps.append(("mkdir", name))
        case.logs.pop(name, None)
        case.kinds.add("fail-unreadable-log")
    elif trouble == "deleted-log" and log is not None:
        steps.append(("remove", name))
        case.logs.pop(name)
    elif trouble == "log-is-fifo":
        steps.append(("remove", name))
        steps.append(("mkfifo", name))
        case.logs.pop(name, None)
    elif trouble == "settings-is-folder":
        steps.append(("rename", def_path, def_path + ".away"))
        steps.append(("mkdir", def_path))
    elif trouble == "history-untrusted":
        history_path = (def_path.rsplit("/", 1)[0] + "/" if "/" in def_path else "") + history
        steps.append(("chmod", history_path, 0o666) if rng.random() < 0.5 else ("chown", history_path, OTHER_UID))
    elif trouble == "place-dropped":
        steps.append(("edit_def", def_path, "drop_place"))
    elif trouble == "place-bad":
        steps.append(("edit_def", def_path, "bad_place"))
    elif trouble == "record-blanked":
        steps.append(("edit_def", def_path, "blank_record"))
    elif trouble == "bad-settings-later":
        bad = rng.choice(sorted(BAD_SETTINGS))
        steps.append(("write", def_path, BAD_SETTINGS[bad], None, 0o644))
        case.kinds.add("fail-bad-settings")
