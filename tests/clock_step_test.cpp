// Runs whose clock stepped: set back for a session or a run, set days
// ahead, or lost its date altogether.  The logs are named by the clock,
// while the host's times are right.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "check/clock_back_join.h"
#include "harness.h"
#include "screen_texts.h"

namespace {

using screen::kLogout;
using screen::kPrevious;

const std::string kSettingsHead = "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n";

std::string login(const std::string& time) { return kPrevious + "2026/" + time + "\r\n"; }
std::string logout(const std::string& time) { return kLogout + "2026/" + time + "\r\n"; }
std::string session(const std::string& from, const std::string& to) { return login(from) + logout(to); }

// Runs of 2026 (and of a clock that lost its date), each under `-s`.
struct Runs {
  Harness h;
  explicit Runs(const std::string& record, const std::string& more_settings = "") {
    h.files.add_file("VELDOR.DEF", more_settings + kSettingsHead + "2026/" + record + "\r\n*z\r\n");
  }
  // Adds to the log that the clock's day names; it was changed on that day.
  void log(int month, int day, const std::string& text) {
    const std::string name = name_of(month, day);
    const std::string old = h.files.exists(name) ? h.files.contents(name) : "";
    h.files.add_file(name, old + text);
    h.files.set_modified(name, {2026, month, day});
  }
  static std::string name_of(int month, int day) {
    char name[32];
    std::snprintf(name, sizeof name, "LOG/NF%02d%02d.LOG", month, day);
    return name;
  }
  // Runs with the clock at that day; returns the exit status.
  int run(int month, int day, int year = 2026) {
    h.clock.date = {year, month, day};
    h.files.clear_output();
    check::RunOptions options;
    options.verdict_status = true;
    return h.run(options);
  }
  std::string settings() const { return h.files.contents("VELDOR.DEF"); }
  std::string record() const {
    const std::string& file = settings();
    const std::size_t at = file.find("*a\r\n") + 4;
    return file.substr(at, file.find("\r\n", at) - at);
  }
  std::string errors() const { return h.files.errors(); }
};

// The user's logs of 12-16 to 12-20, a run on 12-20 after the last session.
Runs five_days(const std::string& more_settings = "") {
  Runs r("12/16 08:00:00", more_settings);
  r.log(12, 16, session("12/16 08:00:00", "12/16 22:00:00"));
  r.log(12, 17, session("12/16 22:00:00", "12/17 22:00:00"));
  r.log(12, 18, session("12/17 22:00:00", "12/18 22:10:00"));
  r.log(12, 19, session("12/18 22:10:00", "12/19 22:00:00"));
  r.log(12, 20, session("12/19 22:00:00", "12/20 22:10:00"));
  EXPECT_EQ(r.run(12, 20), 0) << r.errors();
  EXPECT_EQ(r.record(), "2026/12/20 22:10:00");
  return r;
}

// A clock that lost its date is said, not believed: no log is read by its
// names, nothing is recorded, and once it is set the check goes on.
TEST(ClockFarBehind, IsSaidAndNothingRecorded) {
  Runs r = five_days("*l\r\nVELDOR.HIS\r\n");
  const std::string settings = r.settings();
  r.h.files.add_file("LOG/NF0101.LOG", session("12/20 22:10:00", "12/20 23:00:00"));
  EXPECT_EQ(r.run(1, 1, 2000), 5);
  EXPECT_NE(r.errors().find("veldor: VELDOR.DEF: the clock stands at 2000/01/01, before the last run's place "
                            "(2026/12/20): set the clock\n"),
            std::string::npos)
      << r.errors();
  EXPECT_NE(r.errors().find("VELDOR.DEF: note: if the clock is right, the last run's clock was not: remove the *p "
                            "line"),
            std::string::npos)
      << r.errors();
  EXPECT_EQ(r.errors().find("no session since"), std::string::npos) << r.errors();
  EXPECT_EQ(r.settings(), settings);
  const std::string history = r.h.files.contents("VELDOR.HIS");
  EXPECT_NE(history.find("2000-01-01 21:30:00\tdoubtful\t"), std::string::npos) << history;
  EXPECT_NE(history.find("\tthe clock stands before the last run's place: set the clock"), std::string::npos)
      << history;
  r.log(12, 21, session("12/20 22:10:00", "12/21 21:00:00"));
  EXPECT_EQ(r.run(12, 21), 0) << r.errors();
  EXPECT_EQ(r.record(), "2026/12/21 21:00:00");
}

// Up to a month behind the place, the clock is believed.
TEST(ClockFarBehind, AMonthBehindIsNotFar) {
  Runs r = five_days();
  r.h.files.add_file("LOG/NF1119.LOG", "");
  r.h.files.set_modified("LOG/NF1119.LOG", {2026, 11, 19});
  r.run(11, 19);
  EXPECT_EQ(r.errors().find("set the clock"), std::string::npos) << r.errors();
}

// The clock set back two days: an intruder used the ID after the last
// run, and the user's next session, written to the clock's log, shows his
// logout.  The place, dated ahead of the clock, serves: the first login
// after it is checked against the record, and warns.  The next day, the
// clock right, the user's own session is OK.
TEST(ClockSetBack, AnIntrusionWarns) {
  Runs r = five_days();
  r.log(12, 18, session("12/20 23:30:00", "12/20 23:50:00"));
  EXPECT_EQ(r.run(12, 18), 4) << r.errors();
  EXPECT_NE(r.errors().find("LOG/NF1218.LOG:3: the login line reports 2026/12/20 23:30:00; expected "
                            "2026/12/20 22:10:00"),
            std::string::npos)
      << r.errors();
  r.log(12, 21, session("12/20 23:50:00", "12/21 21:00:00"));
  EXPECT_EQ(r.run(12, 21), 0) << r.errors();
  EXPECT_EQ(r.record(), "2026/12/21 21:00:00");
}

// A run under a clock set back, with no session since the last run:
// doubtful, and the record and the place stay as they were, so that the
// user's own next session, the clock right again, is OK.
TEST(ClockSetBack, ARunWithNoSessionRecordsNothing) {
  Runs r = five_days();
  const std::string settings = r.settings();
  EXPECT_EQ(r.run(12, 18), 5) << r.errors();
  EXPECT_NE(r.errors().find("no session since the last run"), std::string::npos) << r.errors();
  EXPECT_EQ(r.settings(), settings);
  r.log(12, 21, session("12/20 22:10:00", "12/21 21:00:00"));
  EXPECT_EQ(r.run(12, 21), 0) << r.errors();
  EXPECT_EQ(r.record(), "2026/12/21 21:00:00");
}

// The clock set back for sessions and runs: each run checks the session
// in the clock's log after the ones checked before, and the place stays
// in the later log until a run's place lies after it.
TEST(ClockSetBack, SessionsAndRunsUnderIt) {
  Runs r = five_days();
  r.log(12, 18, session("12/20 22:10:00", "12/20 23:00:00"));
  EXPECT_EQ(r.run(12, 18), 0) << r.errors();
  EXPECT_EQ(r.record(), "2026/12/20 23:00:00");
  EXPECT_NE(r.settings().find("*p\r\n2026/12/20"), std::string::npos) << r.settings();
  r.log(12, 18, session("12/20 23:00:00", "12/20 23:40:00"));
  EXPECT_EQ(r.run(12, 18), 0) << r.errors();
  r.log(12, 21, session("12/20 23:40:00", "12/21 21:00:00"));
  EXPECT_EQ(r.run(12, 21), 0) << r.errors();
  EXPECT_NE(r.settings().find("*p\r\n2026/12/21"), std::string::npos) << r.settings();
  r.log(12, 22, session("12/22 03:00:00", "12/22 21:00:00"));
  EXPECT_EQ(r.run(12, 22), 4) << r.errors();
}

// The clock ran a month ahead for a session and a run, then was set
// right: the place, dated 31 days ahead, serves.
TEST(ClockSetBack, AMonthAheadThenRight) {
  Runs r = five_days();
  r.h.files.add_file("LOG/NF0120.LOG", session("12/20 22:10:00", "12/20 23:00:00"));
  r.h.files.set_modified("LOG/NF0120.LOG", {2027, 1, 20});
  EXPECT_EQ(r.run(1, 20, 2027), 0) << r.errors();
  EXPECT_NE(r.settings().find("*p\r\n2027/01/20"), std::string::npos) << r.settings();
  r.log(12, 20, session("12/20 23:00:00", "12/20 23:30:00"));
  EXPECT_EQ(r.run(12, 20), 0) << r.errors();
  EXPECT_EQ(r.record(), "2026/12/20 23:30:00");
}

// Sessions written while the clock stood back, and no run meanwhile: the
// clock is set right and a session follows.  The logs written under the
// clock set back are found by the host's times and joined, so the user's
// own sessions give no warning; an intruder's session before or after
// them still warns.
struct BackCase {
  const char* name;
  // Appended to the logs of the clock's days, in turn: {day of December, text}.
  std::vector<std::pair<int, std::string>> back;
  std::string next_login;  // the session on 12-21 begins with this login's time
  int status;
  std::vector<std::string> notes;
};

TEST(ClockSetBack, SessionsWrittenUnderItAreJoined) {
  const BackCase cases[] = {
      {"one session",
       {{18, session("12/20 22:10:00", "12/20 23:50:00")}},
       "12/20 23:50:00",
       0,
       {"LOG/NF1218.LOG: note: written while the clock stood back; joined at line 3"}},
      {"two days of sessions",
       {{17, session("12/20 22:10:00", "12/20 23:00:00")}, {18, session("12/20 23:00:00", "12/21 01:00:00")}},
       "12/21 01:00:00",
       0,
       {"LOG/NF1217.LOG: note: written while the clock stood back; joined at line 3",
        "LOG/NF1218.LOG: note: written while the clock stood back; joined at line 3"}},
      // The session after the intruder's is joined as the first since (its
      // login the earliest after the logout expected): the warning shows
      // at its login.
      {"an intruder before it",
       {{18, session("12/20 22:30:00", "12/20 23:50:00")}},
       "12/20 23:50:00",
       4,
       {"LOG/NF1218.LOG: note: written while the clock stood back; joined at line 3",
        "LOG/NF1218.LOG:3: the login line reports 2026/12/20 22:30:00; expected 2026/12/20 22:10:00"}},
      {"an intruder after it",
       {{18, session("12/20 22:10:00", "12/20 23:50:00")}},
       "12/21 00:30:00",
       4,
       {"LOG/NF1218.LOG: note: written while the clock stood back; joined at line 3",
        "LOG/NF1221.LOG:1: the login line reports 2026/12/21 00:30:00; expected 2026/12/20 23:50:00"}},
      // A terminal program that names its logs by each line's day: the
      // session split at the clock's midnight has its logout line in the
      // next day's log, after the old sessions there.
      {"a session split at the clock's midnight",
       {{17, login("12/20 22:10:00")}, {18, logout("12/21 00:20:00") + session("12/21 00:20:00", "12/21 01:00:00")}},
       "12/21 01:00:00",
       0,
       {"LOG/NF1217.LOG: note: written while the clock stood back; joined at line 3",
        "LOG/NF1218.LOG: note: written while the clock stood back; joined at line 3"}},
      {"an intruder after a split session",
       {{17, login("12/20 22:10:00")}, {18, logout("12/21 00:20:00") + session("12/21 00:20:00", "12/21 01:00:00")}},
       "12/21 02:00:00",
       4,
       {"LOG/NF1221.LOG:1: the login line reports 2026/12/21 02:00:00; expected 2026/12/21 01:00:00"}},
  };
  for (const BackCase& c : cases) {
    Runs r = five_days();
    for (const auto& [day, text] : c.back) r.log(12, day, text);
    r.log(12, 21, session(c.next_login, "12/21 21:00:00"));
    EXPECT_EQ(r.run(12, 21), c.status) << c.name << "\n" << r.errors();
    for (const std::string& note : c.notes) {
      EXPECT_NE(r.errors().find(note), std::string::npos) << c.name << "\n" << r.errors();
    }
    if (c.status == 0) {
      EXPECT_EQ(r.record(), "2026/12/21 21:00:00") << c.name;
      r.log(12, 22, session("12/21 21:00:00", "12/22 21:00:00"));
      EXPECT_EQ(r.run(12, 22), 0) << c.name << "\n" << r.errors();
    }
  }
}

// The user's session written while the clock stands back, and a run under
// the same clock with no session in today's log: the session is joined
// (the clock stood at 12-17 for it, and stands at 12-18 now).
TEST(ClockSetBack, ARunUnderItJoinsAnEarlierDaysSession) {
  Runs r = five_days();
  r.log(12, 17, session("12/20 22:10:00", "12/20 23:00:00"));
  EXPECT_EQ(r.run(12, 18), 0) << r.errors();
  EXPECT_EQ(r.record(), "2026/12/20 23:00:00");
  r.log(12, 21, session("12/20 23:00:00", "12/21 21:00:00"));
  EXPECT_EQ(r.run(12, 21), 0) << r.errors();
}

// The clock set back, a session begun before the clock's midnight and
// the run after it: the session is in the log of the clock's yesterday,
// which the run reads from the logout expected on, as it reads today's.
// An intruder's logout at its login warns; the user's own session is OK.
TEST(ClockSetBack, ASessionInTheClocksYesterdaysLogIsChecked) {
  struct Case {
    const char* name;
    std::string login;
    int status;
  };
  for (const Case& c : {Case{"an intruder before it", "12/20 23:30:00", 4}, Case{"the user's own", "12/20 22:10:00", 0}}) {
    Runs r = five_days();
    r.log(12, 17, session(c.login, "12/20 23:50:00"));
    r.log(12, 18, "");
    EXPECT_EQ(r.run(12, 18), c.status) << c.name << "\n" << r.errors();
    if (c.status == 4) {
      EXPECT_NE(r.errors().find("LOG/NF1217.LOG:3: the login line reports 2026/12/20 23:30:00; expected "
                                "2026/12/20 22:10:00"),
                std::string::npos)
          << r.errors();
    } else {
      EXPECT_EQ(r.record(), "2026/12/20 23:50:00") << c.name;
    }
  }
}

// The clock set back, runs under it: the place stays in the later log,
// and as the record moves on it no longer follows it, so the next run
// looks back for the record.  The log of the clock's day holds only the
// sessions of the day it stood for before (checked then): read from the
// logout expected on, it adds nothing, and the sessions after the record
// are OK.
TEST(ClockSetBack, TheLookBackPassesOverTheDaysOldSessions) {
  Runs r = five_days();
  r.log(12, 18, session("12/20 22:10:00", "12/20 23:00:00"));
  EXPECT_EQ(r.run(12, 18), 0) << r.errors();
  EXPECT_NE(r.settings().find("*p\r\n2026/12/20"), std::string::npos) << r.settings();
  r.log(12, 18, session("12/20 23:00:00", "12/20 23:40:00"));
  EXPECT_EQ(r.run(12, 19), 0) << r.errors();
  EXPECT_EQ(r.record(), "2026/12/20 23:40:00");
  r.log(12, 21, session("12/20 23:40:00", "12/21 21:00:00"));
  EXPECT_EQ(r.run(12, 21), 0) << r.errors();
}

// The clock set back, by a time sync just after its midnight or by days,
// while the clock's day is the place's again at the run: the session's
// login went into an earlier day's log.  Where the stretch from the place
// begins with its logout line, or holds no session at all, the link
// would be doubtful for want of a login: the logs before the place's day
// are searched, and the session is joined.  The place stays.
TEST(ClockSetBack, ALoginInAnEarlierLogIsJoinedWhereTheFirstLinkLacksOne) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> logs;  // appended to the logs of the clock's days of December
    std::string record;
    int status;
  };
  const Case cases[] = {
      {"the logout line first", {{19, login("12/20 22:10:00")}, {20, logout("12/20 23:00:00")}}, "2026/12/20 23:00:00",
       0},
      {"no session", {{19, session("12/20 22:10:00", "12/20 23:00:00")}}, "2026/12/20 23:00:00", 0},
      // The login that shows another user's logout is found too, as the
      // login of the session that the logout line ends: it warns.
      {"an intruder before it, the logout line first",
       {{19, login("12/20 22:40:00")}, {20, logout("12/20 23:00:00")}},
       "2026/12/20 23:00:00",
       4},
      {"an intruder before it, no login line in the logs before",
       {{19, logout("12/20 22:40:00")}, {20, logout("12/20 23:00:00")}},
       "2026/12/20 23:00:00",
       5},
  };
  for (const Case& c : cases) {
    Runs r = five_days();
    for (const auto& [day, text] : c.logs) r.log(12, day, text);
    EXPECT_EQ(r.run(12, 20), c.status) << c.name << "\n" << r.errors();
    if (c.status == 4) {
      EXPECT_NE(r.errors().find("LOG/NF1219.LOG:3: the login line reports 2026/12/20 22:40:00; expected "
                                "2026/12/20 22:10:00"),
                std::string::npos)
          << c.name << "\n" << r.errors();
    }
    if (c.status == 0) {
      EXPECT_NE(r.errors().find("LOG/NF1219.LOG: note: written while the clock stood back; joined at line 3"),
                std::string::npos)
          << c.name << "\n" << r.errors();
      EXPECT_EQ(r.record(), c.record) << c.name;
      EXPECT_NE(r.settings().find("*p\r\n2026/12/20"), std::string::npos) << c.name << "\n" << r.settings();
      r.log(12, 21, session("12/20 23:00:00", "12/21 21:00:00"));
      EXPECT_EQ(r.run(12, 21), 0) << c.name << "\n" << r.errors();
    }
  }
}

// The clock set back, and a run under it records a later logout while
// the place stays; the clock, still back, then reaches a day after the
// place's.  The log of that day holds the sessions written on its real day,
// which the run under the clock set back checked: the look back reads it
// from the logout expected on, and the new session is OK.
TEST(ClockSetBack, ADayAfterTheKeptPlacesDayHoldsOnlyCheckedSessions) {
  Runs r = five_days();
  r.log(12, 21, session("12/20 22:10:00", "12/21 21:00:00"));
  r.log(12, 18, session("12/21 21:00:00", "12/21 23:00:00"));
  EXPECT_EQ(r.run(12, 18), 0) << r.errors();
  EXPECT_EQ(r.record(), "2026/12/21 23:00:00");
  EXPECT_NE(r.settings().find("*p\r\n2026/12/20"), std::string::npos) << r.settings();
  const std::string day_after = r.h.files.contents("LOG/NF1221.LOG");
  r.log(12, 20, session("12/21 23:00:00", "12/21 23:30:00"));
  r.h.files.add_file("LOG/NF1221.LOG", day_after);
  r.h.files.set_modified("LOG/NF1221.LOG", {2026, 12, 21});
  EXPECT_EQ(r.run(12, 21), 0) << r.errors();
  EXPECT_EQ(r.record(), "2026/12/21 23:30:00");
}

// Last year's log of a day after the place's, read on the way, is passed
// over, and leaves the chain as it was: the look for the logs written
// while the clock stood back is not spent in it, and the session written
// meanwhile is joined before the next log's login.
TEST(ClockSetBack, LastYearsLogAfterThePlaceDoesNotSpendTheLook) {
  Runs r = five_days();
  r.h.files.add_file("LOG/NF1221.LOG", kPrevious + "2025/12/21 07:00:00\r\n" + kLogout + "2025/12/21 08:00:00\r\n");
  r.h.files.set_modified("LOG/NF1221.LOG", {2025, 12, 21});
  r.log(12, 16, session("12/20 22:10:00", "12/20 23:00:00"));
  r.log(12, 17, session("12/20 23:00:00", "12/20 23:30:00"));
  EXPECT_EQ(r.run(12, 18), 0) << r.errors();
  EXPECT_NE(r.errors().find("LOG/NF1216.LOG: note: written while the clock stood back; joined at line 3"),
            std::string::npos)
      << r.errors();
  EXPECT_EQ(r.record(), "2026/12/20 23:30:00");
}

// The search itself: the first log not joined yet, in the order given,
// that holds a login line showing the logout expected.
// A login line in a log before the place's day that shows the logout
// expected, but whose session does not lead to the stretch's first login
// (a quote: its logout sorts before it), takes no warning back.
TEST(ClockSetBack, AJoinThatDoesNotLeadToTheLoginTakesNoWarningBack) {
  Runs r = five_days();
  r.log(12, 18, "> quoted:\r\n" + login("12/20 22:10:00") + logout("12/18 23:00:00"));
  r.log(12, 21, session("12/21 03:00:00", "12/21 22:00:00"));
  EXPECT_EQ(r.run(12, 21), 4) << r.errors();
  EXPECT_NE(r.errors().find("the login line reports 2026/12/21 03:00:00; expected 2026/12/20 22:10:00"),
            std::string::npos)
      << r.errors();
  EXPECT_NE(r.errors().find("the sessions joined do not lead to the next login"), std::string::npos) << r.errors();
}

// The day's session, written under the clock set back, is joined: the run
// does not say that today's sessions are out of the check.
TEST(ClockSetBack, AJoinedLogStandsForTodaysLog) {
  Runs r = five_days();
  r.log(12, 18, session("12/20 22:10:00", "12/21 20:00:00"));
  EXPECT_EQ(r.run(12, 21), 0) << r.errors();
  EXPECT_NE(r.errors().find("written while the clock stood back; joined at line"), std::string::npos) << r.errors();
  EXPECT_EQ(r.errors().find("no log of today"), std::string::npos) << r.errors();
  EXPECT_EQ(r.record(), "2026/12/21 20:00:00");
}

// The clock set back a day near midnight: the session after an intruder's
// went into the day before's log, and the stretch from the place holds no
// line.  The earliest later login there is joined, and warns.
TEST(ClockSetBack, AStretchWithNoLineJoinsTheFirstLaterLogin) {
  Runs r = five_days();
  r.log(12, 19, session("12/20 23:30:00", "12/21 00:10:00"));
  EXPECT_EQ(r.run(12, 20), 4) << r.errors();
  EXPECT_NE(r.errors().find("LOG/NF1219.LOG:3: the login line reports 2026/12/20 23:30:00; expected 2026/12/20 22:10:00"),
            std::string::npos)
      << r.errors();
}

TEST(ClockBackJoin, FindsTheFirstLoginThatShowsTheExpectedLogout) {
  const auto line = [](check::LineKind kind, const char* time, std::int64_t start) {
    return check::HostLine{kind, check::Stamp(time), start, start + 40};
  };
  using check::LineKind;
  std::vector<check::JoinableLog> logs{
      {{2026, 12, 17},
       {line(LineKind::logout, "2026/12/20 22:10:00", 0), line(LineKind::login, "2026/12/20 22:00:00", 40)}},
      {{2026, 12, 18},
       {line(LineKind::login, "2026/12/19 22:10:00", 0), line(LineKind::login, "2026/12/20 22:10:00", 80)}},
      {{2026, 12, 19}, {line(LineKind::login, "2026/12/20 22:10:00", 120)}},
  };
  struct Case {
    const char* expected;
    bool found;
    std::size_t log;
    std::int64_t start;
  };
  for (const Case& c : {Case{"2026/12/20 22:10:00", true, 1, 80}, Case{"2026/12/20 22:00:00", true, 0, 40},
                        Case{"2026/12/20 22:10:01", false, 0, 0}, Case{"", false, 0, 0}}) {
    const check::Join join = check::find_join(logs, check::Stamp(c.expected));
    EXPECT_EQ(join.found, c.found) << c.expected;
    if (!c.found) continue;
    EXPECT_EQ(join.log, c.log) << c.expected;
    EXPECT_EQ(join.start, c.start) << c.expected;
  }
  logs[1].joined = true;  // a log is joined once
  EXPECT_EQ(check::find_join(logs, check::Stamp("2026/12/20 22:10:00")).log, 2u);
}

// The login of the session that a logout line at the stretch's start
// ends: the earliest login line after the logout expected and not after
// that logout.
TEST(ClockBackJoin, FindsTheLoginOfTheSessionAFirstLogoutEnds) {
  const auto line = [](check::LineKind kind, const char* time, std::int64_t start) {
    return check::HostLine{kind, check::Stamp(time), start, start + 40};
  };
  using check::LineKind;
  std::vector<check::JoinableLog> logs{
      {{2026, 12, 18}, {line(LineKind::login, "2026/12/19 22:00:00", 0), line(LineKind::login, "2026/12/20 23:30:00", 40)}},
      {{2026, 12, 19}, {line(LineKind::login, "2026/12/20 22:40:00", 80), line(LineKind::logout, "2026/12/20 22:20:00", 120)}},
  };
  struct Case {
    const char* expected;
    const char* logout;
    bool found;
    std::size_t log;
    std::int64_t start;
  };
  for (const Case& c : {Case{"2026/12/20 22:10:00", "2026/12/21 00:00:00", true, 1, 80},
                        Case{"2026/12/20 22:10:00", "2026/12/20 22:40:00", true, 1, 80},
                        Case{"2026/12/20 22:10:00", "2026/12/20 22:30:00", false, 0, 0},
                        Case{"2026/12/20 22:40:00", "2026/12/21 00:00:00", true, 0, 40},
                        Case{"2026/12/20 22:10:00", "", false, 0, 0}}) {
    const check::Join join = check::find_login_before(logs, check::Stamp(c.expected), check::Stamp(c.logout));
    EXPECT_EQ(join.found, c.found) << c.expected << " to " << c.logout;
    if (!c.found) continue;
    EXPECT_EQ(join.log, c.log) << c.expected << " to " << c.logout;
    EXPECT_EQ(join.start, c.start) << c.expected << " to " << c.logout;
  }
}

// A joined log that ended inside a session goes on in the next day's log,
// from its first host line that does not sort before the session's login,
// where that is a logout line.
TEST(ClockBackJoin, ASessionOpenAtALogsEndGoesOnInTheNextDays) {
  const auto line = [](check::LineKind kind, const char* time, std::int64_t start) {
    return check::HostLine{kind, check::Stamp(time), start, start + 40};
  };
  using check::LineKind;
  const std::vector<check::JoinableLog> logs{
      {{2026, 12, 17}, {line(LineKind::login, "2026/12/20 22:10:00", 0)}},
      {{2026, 12, 18},
       {line(LineKind::login, "2026/12/17 22:00:00", 0), line(LineKind::logout, "2026/12/18 22:10:00", 40),
        line(LineKind::logout, "2026/12/21 00:20:00", 80), line(LineKind::login, "2026/12/21 00:20:00", 120)}},
      {{2026, 12, 20}, {line(LineKind::logout, "2026/12/21 00:20:00", 0)}},
  };
  struct Case {
    platform::Date day;
    const char* open_login;
    bool found;
    std::int64_t start;
  };
  for (const Case& c : {Case{{2026, 12, 17}, "2026/12/20 22:10:00", true, 80},
                        Case{{2026, 12, 17}, "2026/12/21 00:20:00", true, 80},  // the logout may equal the login
                        Case{{2026, 12, 17}, "2026/12/21 00:30:00", false, 0},  // a login first: no continuation
                        Case{{2026, 12, 18}, "2026/12/20 22:10:00", false, 0},  // no log of the next day
                        Case{{2026, 12, 16}, "2026/12/20 22:10:00", false, 0}}) {
    const check::Join join = check::find_continuation(logs, c.day, check::Stamp(c.open_login));
    EXPECT_EQ(join.found, c.found) << c.open_login << " after " << c.day.day;
    if (!c.found) continue;
    EXPECT_EQ(join.log, 1u);
    EXPECT_EQ(join.start, c.start);
  }
}

}  // namespace
