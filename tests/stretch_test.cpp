// The stretch of logs since the last run: one day's log in every encoding,
// and whole runs over several days and nights, with the logs that a night
// user's terminal program writes and text that others could send.
#include "check/stretch.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "harness.h"
#include "screen_texts.h"
#include "sjis.h"

using check::Result;

namespace {

using check::Verdict;
using screen::kLogout;
using screen::kLogoutUtf8;
using screen::kPrevious;
using screen::kPreviousUtf8;

const std::string kChat = sjis(u8"こんばんは、今日は寒いですね。\r\n");
const std::string kSettingsHead = "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n";

std::string login(const std::string& time) { return kPrevious + time + "\r\n"; }
std::string logout(const std::string& time) { return kLogout + time + "\r\n"; }

std::string to_utf8(std::string log) {
  for (const auto& [from, to] : {std::pair{kPrevious, kPreviousUtf8}, std::pair{kLogout, kLogoutUtf8}}) {
    for (std::size_t at = 0; (at = log.find(from, at)) != std::string::npos; at += to.size()) log.replace(at, from.size(), to);
  }
  return log;
}
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

// Checks today's log alone (the harness's date, 1996-03-05), with the
// settings of a run without a place.
struct Checked {
  Result result;
  check::StretchCheck check;
  std::string errors;
};
Checked check_today(const std::string& record, const std::string& log) {
  Stage stage;
  stage.files.add_file("VELDOR.DEF", kSettingsHead + record + "\r\n*z\r\n");
  stage.files.add_file("LOG/NF0305.LOG", log);
  check::Settings settings;
  EXPECT_EQ(check::read_settings(stage.services, "VELDOR.DEF", settings), Result::ok);
  Checked checked{};
  checked.result = check::check_stretch(stage.services, settings, {1996, 3, 5}, checked.check);
  stage.diagnostics.release();
  checked.errors = stage.files.errors();
  EXPECT_EQ(stage.files.open_handles(), 0);
  EXPECT_EQ(stage.files.output(), "");
  return checked;
}

struct DayCase {
  const char* name;
  std::string record;
  std::string log;
  Verdict verdict;
  std::string host;  // the shown link
  std::string expected;
  std::string closing;
};
std::ostream& operator<<(std::ostream& os, const DayCase& c) { return os << c.name; }

class OneDayTest : public testing::TestWithParam<DayCase> {};

// The same day gives the same result whether the log is Shift-JIS or
// UTF-8, with or without a byte-order mark, with CR LF, LF or CR alone.
TEST_P(OneDayTest, ChecksTheDayInEveryEncoding) {
  const DayCase& c = GetParam();
  struct Twin {
    const char* name;
    std::string log;
  };
  const std::string utf8 = to_utf8(c.log);
  // A CR of its own inside a line would end it in a log with CR line ends.
  const bool lone_cr = replace_all(c.log, "\r\n", "").find('\r') != std::string::npos;
  for (const Twin& twin : {Twin{"Shift-JIS", c.log}, Twin{"UTF-8", utf8}, Twin{"UTF-8 with BOM", "\xEF\xBB\xBF" + utf8},
                           Twin{"UTF-8, LF only", replace_all(utf8, "\r\n", "\n")},
                           Twin{"CR only", lone_cr ? c.log : replace_all(c.log, "\r\n", "\r")}}) {
    const Checked checked = check_today(c.record, twin.log);
    ASSERT_EQ(checked.result, Result::ok) << twin.name;
    EXPECT_EQ(checked.check.verdict, c.verdict) << twin.name;
    EXPECT_EQ(std::string(checked.check.shown.host.text()), c.host) << twin.name;
    EXPECT_EQ(std::string(checked.check.shown.expected.text()), c.expected) << twin.name;
    EXPECT_EQ(std::string(checked.check.closing.logout.text()), c.closing) << twin.name;
  }
}

const std::string kA = "96/03/04 23:10:00";
const std::string kB = "96/03/05 09:00:00";
const std::string kC = "96/03/05 12:00:00";
const std::string kD = "96/03/05 21:00:00";

INSTANTIATE_TEST_SUITE_P(
    Cases, OneDayTest,
    testing::Values(
        DayCase{"NeitherLine", kA, kChat + kChat, Verdict::doubtful, "", kA, ""},
        DayCase{"OneSession", kA, login(kA) + kChat + logout(kB), Verdict::ok, kA, kA, kB},
        DayCase{"TwoSessions", kA, login(kA) + logout(kB) + kChat + login(kB) + logout(kC), Verdict::ok, kA, kA, kC},
        DayCase{"IntrusionBetweenSessions", kA, login(kA) + logout(kB) + login(kC) + logout(kD), Verdict::warning, kC,
                kB, kD},
        DayCase{"IntrusionBeforeTheFirst", kA, login(kB) + logout(kC), Verdict::warning, kB, kA, kC},
        // The check ran after the first session: those before the recorded
        // logout are passed over.
        DayCase{"RunAfterTheFirstSession", kB, login(kA) + logout(kB) + login(kB) + logout(kC), Verdict::ok, kB, kB, kC},
        DayCase{"PrefixesOutOfPlaceDoNotMatch", kA, "> " + login(kA) + kLogout.substr(1) + kB + "\r\n " + logout(kB),
                Verdict::doubtful, "", kA, ""},
        DayCase{"HostTextCannotForgeALoginLine", kA, login(kC) + std::string(81, '.') + login(kA) + logout(kD),
                Verdict::warning, kC, kA, kD},
        DayCase{"LoginLineWithoutATime", kA, kPrevious + "\r\n" + logout(kB), Verdict::doubtful, "", kA, kB},
        DayCase{"MarkerLikeLogoutTimeIsNoLogout", kA, login(kA) + logout(kB) + logout("*dEVIL/"), Verdict::ok, kA, kA,
                kB},
        DayCase{"LongRestIsCutAt22Bytes", std::string(22, '7'), kPrevious + std::string(30, '7') + "\r\n", Verdict::ok,
                std::string(22, '7'), std::string(22, '7'), ""},
        // Anyone can send a 0x1A: in a log it is a byte like any other.
        DayCase{"EndOfTextByteInChatHidesNothing", kA, login(kA) + logout(kB) + "\x1A" + kChat + login(kC) + logout(kD),
                Verdict::warning, kC, kB, kD},
        // A message quoting the host's lines after an intruder's login.
        DayCase{"ForgedLinesAfterAnIntruderStillWarn", kA, login(kB) + logout(kA) + login(kA) + logout(kD),
                Verdict::warning, kB, kA, kD},
        DayCase{"CrsInsideAndBeforeThePrefixAreDropped", kA,
                kPrevious.substr(0, 5) + "\r" + kPrevious.substr(5) + kA + "\r\n\r" + logout(kB), Verdict::ok, kA, kA,
                kB}),
    [](const testing::TestParamInfo<DayCase>& info) { return info.param.name; });

TEST(Stretch, MissingLogFailsToOpenAndNamesIt) {
  Stage stage;
  stage.files.add_file("VELDOR.DEF", kSettingsHead + kA + "\r\n*z\r\n");
  check::Settings settings;
  ASSERT_EQ(check::read_settings(stage.services, "VELDOR.DEF", settings), Result::ok);
  check::StretchCheck day;
  EXPECT_EQ(check::check_stretch(stage.services, settings, {1996, 3, 5}, day), Result::open_failed);
  stage.diagnostics.release();
  EXPECT_EQ(stage.files.output(), screen::kLogOpenFailed);
  EXPECT_EQ(stage.files.errors(), "veldor: /work/LOG/NF0305.LOG: No such file or directory\n") << "an absolute path";
}

// A relative *d counts from the current folder; where the folder of
// VELDOR.DEF holds the log, the failure says so.
TEST(Stretch, MissingLogBesideTheSettingsGivesAHint) {
  Stage stage;
  stage.files.add_file("conf/VELDOR.DEF", kSettingsHead + kA + "\r\n*z\r\n");
  stage.files.add_file("conf/LOG/NF0305.LOG", login(kA));
  check::Settings settings;
  ASSERT_EQ(check::read_settings(stage.services, "conf/VELDOR.DEF", settings), Result::ok);
  settings.directory = "conf/";
  check::StretchCheck day;
  EXPECT_EQ(check::check_stretch(stage.services, settings, {1996, 3, 5}, day), Result::open_failed);
  stage.diagnostics.release();
  EXPECT_EQ(stage.files.errors(),
            "veldor: /work/LOG/NF0305.LOG: No such file or directory\n"
            "veldor: note: did you mean conf/LOG/NF0305.LOG? A relative *d counts from the current folder\n");
}

// "~/" at the start of *d stands for the home folder.
TEST(Stretch, TildeInTheDirectoryIsTheHomeFolder) {
  Stage stage;
  stage.files.set_home("/home/me");
  stage.files.add_file("VELDOR.DEF", "*d\r\n~/logs/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n" + kA + "\r\n*z\r\n");
  stage.files.add_file("/home/me/logs/NF0305.LOG", login(kA) + logout(kB));
  check::Settings settings;
  ASSERT_EQ(check::read_settings(stage.services, "VELDOR.DEF", settings), Result::ok);
  check::StretchCheck day;
  ASSERT_EQ(check::check_stretch(stage.services, settings, {1996, 3, 5}, day), Result::ok);
  EXPECT_EQ(day.verdict, Verdict::ok);
  EXPECT_STREQ(day.closing.place.log_path, "/home/me/logs/NF0305.LOG");
}

TEST(Stretch, ReadFailureGivesTheReadMessage) {
  Stage stage;
  stage.files.add_file("VELDOR.DEF", kSettingsHead + kA + "\r\n*z\r\n");
  std::string log;
  while (log.size() < 3000) log += kChat;
  stage.files.add_file("LOG/NF0305.LOG", log);
  stage.files.fail_read_at("LOG/NF0305.LOG", 1500);
  check::Settings settings;
  ASSERT_EQ(check::read_settings(stage.services, "VELDOR.DEF", settings), Result::ok);
  check::StretchCheck day;
  EXPECT_EQ(check::check_stretch(stage.services, settings, {1996, 3, 5}, day), Result::read_failed);
  stage.diagnostics.release();
  EXPECT_EQ(stage.files.output(), screen::kLogReadFailed);
  EXPECT_EQ(stage.files.errors(), "veldor: LOG/NF0305.LOG: injected failure\n");
}

// Each warning and doubtful mark says why, with the log and line of the
// link shown; a first run and an empty stretch say what they are.
TEST(Stretch, SaysWhyOnStandardError) {
  struct Case {
    const char* name;
    std::string record, log, errors;
  };
  for (const Case& c : {
           // A warning shows the log's lines around its login line, the
           // line marked, so that a quoted login shows as such.
           Case{"warning", kA, login(kA) + logout(kB) + kChat + login(kC) + logout(kD),
                "veldor: LOG/NF0305.LOG:4: the login line reports 96/03/05 12:00:00; expected 96/03/05 09:00:00\n"
                "  " + logout(kB).substr(0, logout(kB).size() - 2) + "\n  " + kChat.substr(0, kChat.size() - 2) +
                    "\n->" + login(kC).substr(0, login(kC).size() - 2) + "\n  " +
                    logout(kD).substr(0, logout(kD).size() - 2) + "\n"},
           Case{"earlier", kB, kChat + login(kA) + logout(kC),
                "veldor: LOG/NF0305.LOG:2: the login line reports 96/03/04 23:10:00, earlier than the 96/03/05 09:00:00 "
                "expected\n"},
           Case{"a blank typed after the record", kA + " ", login(kA) + logout(kB),
                "veldor: LOG/NF0305.LOG:1: the login line reports 96/03/04 23:10:00, earlier than the 96/03/04 23:10:00  "
                "expected (the *a value in VELDOR.DEF ends in a blank)\n"},
           Case{"first run", "", login(kA) + logout(kB),
                "veldor: LOG/NF0305.LOG:1: note: no logout recorded yet; the login line reports 96/03/04 23:10:00\n"},
           Case{"no session", kA, kChat,
                "veldor: note: no session since the last run\nveldor: note: no logout line; VELDOR.DEF left as it "
                "was\n"},
       }) {
    EXPECT_EQ(check_today(c.record, c.log).errors, c.errors) << c.name;
  }
}

// --- Whole runs over days and nights --------------------------------------

// A user's VELDOR.DEF and log folder over several runs.
struct Days {
  Harness h;
  explicit Days(const std::string& record) { h.files.add_file("VELDOR.DEF", kSettingsHead + record + "\r\n*z\r\n"); }
  // Adds to the log of the date (month, day of 1996); it was changed on
  // that day.
  void log(int month, int day, const std::string& text) {
    char name[32];
    std::snprintf(name, sizeof name, "LOG/NF%02d%02d.LOG", month, day);
    const std::string old = h.files.exists(name) ? h.files.contents(name) : "";
    h.files.add_file(name, old + text);
    h.files.set_modified(name, {1996, month, day});
  }
  // Runs on that date; returns the verdict shown.
  Verdict run(int month, int day) {
    h.clock.date = {1996, month, day};
    h.files.clear_output();
    status = h.run();
    const std::string& out = h.files.output();
    if (out.find(screen::verdict_bytes(screen::Verdict::warning)) != std::string::npos) return Verdict::warning;
    if (out.find(screen::verdict_bytes(screen::Verdict::ok)) != std::string::npos) return Verdict::ok;
    if (out.find(screen::verdict_bytes(screen::Verdict::doubtful)) != std::string::npos) return Verdict::doubtful;
    ADD_FAILURE() << "no verdict: " << testing::PrintToString(out);
    return Verdict::doubtful;
  }
  std::string record() const {
    const std::string& file = h.files.contents("VELDOR.DEF");
    const std::size_t at = file.find("*a\r\n") + 4;
    return file.substr(at, file.find("\r\n", at) - at);
  }
  bool shows(const std::string& host) const { return h.files.output().find("[ " + host + " ]") != std::string::npos; }
  int status = 0;
};

// A session 23:32-00:09 in a log named by the day it began; the run comes
// at 00:15, when today's log does not exist yet.
TEST(Nights, RunAfterMidnightChecksTheNightsLog) {
  Days d("96/03/03 22:00:00");
  d.log(3, 3, login("96/03/03 22:00:00") + logout("96/03/03 23:00:00"));
  EXPECT_EQ(d.run(3, 3), Verdict::ok);
  d.log(3, 4, login("96/03/03 23:00:00") + kChat + logout("96/03/05 00:09:00"));
  EXPECT_EQ(d.run(3, 5), Verdict::ok);
  EXPECT_EQ(d.status, 0);
  EXPECT_EQ(d.record(), "96/03/05 00:09:00");
}

// Logs split at midnight: the logout lands in the next day's log, which
// begins with it.
TEST(Nights, LogoutInTheNextDaysLogJoinsItsLogin) {
  Days d("96/03/04 20:00:00");
  d.log(3, 4, login("96/03/04 20:00:00") + logout("96/03/04 21:00:00"));
  EXPECT_EQ(d.run(3, 4), Verdict::ok);
  d.log(3, 4, login("96/03/04 21:00:00") + kChat);
  d.log(3, 5, kChat + logout("96/03/05 00:09:00"));
  EXPECT_EQ(d.run(3, 5), Verdict::ok);
  EXPECT_EQ(d.record(), "96/03/05 00:09:00");
  // An intruder before the next night's session.
  d.log(3, 5, login("96/03/05 03:00:00") + logout("96/03/05 23:50:00"));
  EXPECT_EQ(d.run(3, 6), Verdict::warning);
  EXPECT_TRUE(d.shows("96/03/05 03:00:00"));
}

// Four runs in a day, an intruder between the first two sessions.
TEST(Nights, FourRunsInADay) {
  Days d("96/03/04 23:00:00");
  d.log(3, 5, login("96/03/04 23:00:00") + logout("96/03/05 08:00:00"));
  EXPECT_EQ(d.run(3, 5), Verdict::ok);
  d.log(3, 5, login("96/03/05 09:00:00") + logout("96/03/05 10:00:00"));
  EXPECT_EQ(d.run(3, 5), Verdict::warning);
  d.log(3, 5, login("96/03/05 10:00:00") + logout("96/03/05 11:00:00"));
  EXPECT_EQ(d.run(3, 5), Verdict::ok);
  d.log(3, 5, login("96/03/05 11:00:00") + logout("96/03/05 12:00:00"));
  EXPECT_EQ(d.run(3, 5), Verdict::ok);
  EXPECT_EQ(d.run(3, 5), Verdict::doubtful) << "nothing since the last run";
  EXPECT_EQ(d.record(), "96/03/05 12:00:00");
}

// A run while the terminal program is writing the log's last line: a
// logout time cut short is left for the next run, which reads the whole
// line once it ends; a login there is checked as it stands, so a time cut
// short is doubtful, never OK or a warning, and a whole one warns at once.
TEST(Nights, ALastLineStillBeingWrittenRecordsNoTimeCutShort) {
  struct Case {
    const char* name;
    std::string cut, rest;
    Verdict first;
    const char* note;
  };
  for (const Case& c : {
           Case{"a logout", login("96/03/05 09:00:00") + kLogout + "96/03/05 10:0",
                "0:00\r\n" + login("96/03/05 10:00:00") + logout("96/03/05 11:00:00"), Verdict::ok,
                "its last line, a logout, has no line end yet: left for the next run"},
           Case{"a login", kPrevious + "96/03/05 0", "9:00:00\r\n" + logout("96/03/05 11:00:00"), Verdict::doubtful,
                "its last line, a login, has no line end yet: checked as it stands"},
       }) {
    Days d("96/03/05 08:00:00");
    d.log(3, 5, login("96/03/05 08:00:00") + logout("96/03/05 09:00:00") + c.cut);
    EXPECT_EQ(d.run(3, 5), c.first) << c.name << d.h.files.errors();
    EXPECT_EQ(d.record(), "96/03/05 09:00:00") << c.name;
    EXPECT_NE(d.h.files.errors().find(std::string("LOG/NF0305.LOG: note: ") + c.note), std::string::npos)
        << d.h.files.errors();
    d.log(3, 5, c.rest);
    EXPECT_EQ(d.run(3, 5), Verdict::ok) << c.name << d.h.files.errors();
    EXPECT_EQ(d.record(), "96/03/05 11:00:00") << c.name;
  }
}

// The session of an intruder whose login line the terminal program wrote
// last, with no line end (the line dropped): it warns at once.
TEST(Hostile, AnIntrudersLoginOnTheLastLineWithoutALineEndWarns) {
  Days d("96/03/05 08:00:00");
  d.log(3, 5, login("96/03/05 08:00:00") + logout("96/03/05 09:00:00") + kPrevious + "96/03/05 11:00:00");
  EXPECT_EQ(d.run(3, 5), Verdict::warning);
  EXPECT_TRUE(d.shows("96/03/05 11:00:00"));
}

// A later day's log that the walk would not read (last year's, or one that
// others could have written) does not make today's finished: its logout
// cut short is still left for the next run.
TEST(Hostile, ALaterLogThatIsNotReadLeavesTheNewestUnfinished) {
  for (const bool last_years : {true, false}) {
    Days d("96/03/04 20:00:00");
    d.log(3, 4, login("96/03/04 20:00:00") + kLogout + "96/03/05 00:0");
    d.log(3, 5, "");
    if (last_years) {
      d.h.files.set_modified("LOG/NF0305.LOG", {1995, 3, 5});
    } else {
      d.h.files.set_owner("LOG/NF0305.LOG", 4242);
    }
    d.run(3, 5);
    EXPECT_EQ(d.record(), "96/03/04 20:00:00") << last_years << d.h.files.errors();
    d.log(3, 4, "9:00\r\n");
    d.log(3, 6, login("96/03/05 00:09:00") + logout("96/03/06 01:00:00"));
    // A log passed over as not trusted leaves the stretch doubtful at best.
    EXPECT_EQ(d.run(3, 6), last_years ? Verdict::ok : Verdict::doubtful) << last_years << d.h.files.errors();
  }
}

// A log that the terminal program left without a line end after its last
// logout is finished once a later day's log is there: that logout counts.
TEST(Nights, AFinishedLogsLastLineCountsWithoutItsLineEnd) {
  Days d("96/03/04 08:00:00");
  d.log(3, 4, login("96/03/04 08:00:00") + kLogout + "96/03/04 23:00:00");
  d.log(3, 5, login("96/03/04 23:00:00") + logout("96/03/05 01:00:00"));
  EXPECT_EQ(d.run(3, 5), Verdict::ok) << d.h.files.errors();
  EXPECT_EQ(d.record(), "96/03/05 01:00:00");
  EXPECT_EQ(d.h.files.errors().find("no line end"), std::string::npos);
}

// A message held a logout line with a future time in a session that
// dropped: it was recorded.  The runs after it do not wedge.
TEST(Hostile, ForgedFutureLogoutDoesNotWedgeTheRecord) {
  Days d("96/03/04 22:00:00");
  d.log(3, 5, login("96/03/04 22:00:00") + logout("99/12/31 23:59:59") + kChat);
  EXPECT_EQ(d.run(3, 5), Verdict::ok);
  EXPECT_EQ(d.record(), "99/12/31 23:59:59");
  d.log(3, 6, login("96/03/05 22:30:00") + logout("96/03/06 21:00:00"));
  EXPECT_EQ(d.run(3, 6), Verdict::doubtful);
  EXPECT_EQ(d.record(), "96/03/06 21:00:00") << "the record follows";
  d.log(3, 7, login("96/03/07 03:00:00") + logout("96/03/07 21:00:00"));
  EXPECT_EQ(d.run(3, 7), Verdict::warning);
}

// Without a place (a VELDOR.DEF of an older version): the forged lines
// equal to the record still cannot take the warning back.
TEST(Hostile, ForgedRecordLinesAfterAnIntruderWarnWithoutAPlace) {
  Days d("96/03/04 22:00:00");
  d.log(3, 5, login("96/03/05 03:00:00") + logout("96/03/04 22:00:00") + login("96/03/04 22:00:00") +
                  logout("96/03/05 21:00:00"));
  EXPECT_EQ(d.run(3, 5), Verdict::warning);
  EXPECT_TRUE(d.shows("96/03/05 03:00:00"));
}

// Without a place, the look back reads the log that holds the record from
// its start.  A message read in a session before the recorded logout
// quoted a host logout line with a later time: it does not lead the chain,
// and the intruder after the record warns, whether his trace is in the
// record's log or in the next day's.
TEST(Hostile, ASentLaterLogoutBeforeTheRecordHidesNoIntruder) {
  const std::string before = login("96/03/04 23:00:00") + kChat + logout("96/12/31 23:59:59") + kChat +
                             logout("96/03/05 09:00:00") + login("96/03/05 09:00:00") + logout("96/03/05 10:00:00");
  const std::string intruder = login("96/03/05 13:00:00") + logout("96/03/05 14:00:00");
  for (const bool next_day : {false, true}) {
    Days d("96/03/05 10:00:00");
    d.log(3, 5, before + (next_day ? "" : intruder));
    if (next_day) d.log(3, 6, intruder);
    EXPECT_EQ(d.run(3, next_day ? 6 : 5), Verdict::warning) << next_day;
    EXPECT_TRUE(d.shows("96/03/05 13:00:00")) << next_day;
    EXPECT_EQ(d.record(), "96/03/05 14:00:00") << next_day;
  }
}

TEST(Hostile, LogOfAnotherUserIsPassedOver) {
  Days d("96/03/04 22:00:00");
  d.log(3, 4, login("96/03/04 21:00:00") + logout("96/03/04 22:00:00"));
  EXPECT_EQ(d.run(3, 4), Verdict::doubtful);  // the stretch begins yesterday: its first login came before
  // Another user writes yesterday's missing log into a shared folder.
  d.log(3, 5, login("96/03/04 22:00:00") + logout("96/03/05 05:00:00"));
  d.h.files.set_owner("LOG/NF0305.LOG", 2000);
  d.log(3, 6, login("96/03/05 05:00:00") + logout("96/03/06 21:00:00"));
  EXPECT_EQ(d.run(3, 6), Verdict::warning);
  EXPECT_NE(d.h.files.errors().find("LOG/NF0305.LOG: note: not trusted: it belongs to another user"),
            std::string::npos)
      << d.h.files.errors();
  EXPECT_NE(d.h.files.errors().find("others could have written was passed over"), std::string::npos);
}

// Last year's sessions of the date at the top of a log that the terminal
// program appends to.
// In a folder that others may write, another user puts something that
// cannot be read under the name of a day not run: a folder, a FIFO, a file
// that nobody may read.  It is passed over as his, and the run goes on.
TEST(Hostile, AnotherUsersThingThatCannotBeOpenedIsPassedOver) {
  Days d("96/03/05 10:00:00");
  d.h.files.add_special("LOG/NF0306.LOG");
  d.h.files.set_owner("LOG/NF0306.LOG", 1001);
  d.log(3, 7, login("96/03/07 12:00:00") + logout("96/03/07 14:00:00"));
  EXPECT_EQ(d.run(3, 7), Verdict::warning);
  EXPECT_NE(d.h.files.errors().find("LOG/NF0306.LOG: note: not trusted: it belongs to another user"),
            std::string::npos);
  EXPECT_EQ(d.record(), "96/03/07 14:00:00");
}

TEST(Nights, LastYearsSessionsAboveThisYearsAreOld) {
  Days d("96/03/04 22:00:00");
  d.log(3, 4, login("96/03/04 21:00:00") + logout("96/03/04 22:00:00"));
  EXPECT_EQ(d.run(3, 4), Verdict::doubtful);
  d.log(3, 5, login("95/03/04 23:00:00") + logout("95/03/05 08:00:00") + login("95/03/05 08:00:00") +
                  logout("95/03/05 09:00:00"));
  d.log(3, 5, login("96/03/04 22:00:00") + logout("96/03/05 21:00:00"));
  EXPECT_EQ(d.run(3, 5), Verdict::ok);
  EXPECT_EQ(d.record(), "96/03/05 21:00:00");
}

// Last year's log of a date on which this year had no session.
TEST(Nights, LastYearsLogOfADayWithoutSessionsIsPassedOver) {
  Days d("96/03/03 22:00:00");
  d.log(3, 3, login("96/03/03 21:00:00") + logout("96/03/03 22:00:00"));
  EXPECT_EQ(d.run(3, 3), Verdict::doubtful);
  d.h.files.add_file("LOG/NF0304.LOG", login("95/03/03 21:00:00") + logout("95/03/04 09:00:00"));
  d.h.files.set_modified("LOG/NF0304.LOG", {1995, 3, 4});
  d.log(3, 5, login("96/03/03 22:00:00") + logout("96/03/05 21:00:00"));
  EXPECT_EQ(d.run(3, 5), Verdict::ok);
  EXPECT_NE(d.h.files.errors().find("an older year's log, passed over"), std::string::npos) << d.h.files.errors();
}

// The place cannot serve: the log was cut shorter, or the place's date
// was changed to a later day's, whose log it does not name.  The run looks
// back for the record instead.
TEST(Nights, PlaceThatCannotServeNeitherWedgesNorCriesWolf) {
  for (const bool cut : {true, false}) {
    Days d("96/03/04 22:00:00");
    d.log(3, 5, login("96/03/04 22:00:00") + kChat + kChat + logout("96/03/05 09:00:00"));
    EXPECT_EQ(d.run(3, 5), Verdict::ok);
    if (cut) {
      d.h.files.add_file("LOG/NF0305.LOG", login("96/03/04 22:00:00") + logout("96/03/05 09:00:00"));
      d.h.files.set_modified("LOG/NF0305.LOG", {1996, 3, 5});
    } else {
      const std::string file = d.h.files.contents("VELDOR.DEF");
      d.h.files.add_file("VELDOR.DEF", replace_all(file, "*p\r\n1996/03/05", "*p\r\n1996/03/09"));
    }
    d.log(3, 5, login("96/03/05 09:00:00") + logout("96/03/05 10:00:00"));
    EXPECT_EQ(d.run(3, 5), Verdict::ok) << cut;
    EXPECT_EQ(d.record(), "96/03/05 10:00:00");
    EXPECT_NE(d.h.files.errors().find(cut ? "no longer holds the same text" : "names another log"), std::string::npos)
        << d.h.files.errors();
  }
}


// The place serves where the recorded logout's line ends, also where a
// CR (an LF in a log of CR line ends) that ends no line stands inside it.
TEST(Nights, APlaceAfterALogoutLineWithADroppedByteServes) {
  for (const char* end : {"\r\n", "\r"}) {
    const std::string dropped = std::string(end) == "\r" ? "\n" : "\r";
    const std::string kept_logout = replace_all(kLogout, "LOG OUT", "LOG " + dropped + "OUT");
    Days d("96/03/04 20:00:00");
    const std::string chat = replace_all(kChat + kChat, "\r\n", end);  // enough line ends to tell which
    d.log(3, 4, chat + replace_all(login("96/03/04 20:00:00"), "\r\n", end) + kept_logout + "96/03/04 22:00:00" + end);
    EXPECT_EQ(d.run(3, 4), Verdict::ok);
    EXPECT_EQ(d.record(), "96/03/04 22:00:00");
    d.log(3, 5, replace_all(login("96/03/04 22:00:00") + logout("96/03/05 21:00:00"), "\r\n", end));
    EXPECT_EQ(d.run(3, 5), Verdict::ok);
    EXPECT_EQ(d.h.files.errors().find("does not follow the recorded logout"), std::string::npos) << d.h.files.errors();
  }
}

// A *a set back by hand to an earlier logout of the place's log: the run
// checks again from there.
TEST(Nights, ARecordSetBackByHandIsCheckedAgainFromThere) {
  Days d("96/03/03 10:00:00");
  d.log(3, 4, login("96/03/03 10:00:00") + logout("96/03/04 20:00:00") + login("96/03/04 20:00:00") +
                  logout("96/03/04 21:00:00"));
  EXPECT_EQ(d.run(3, 4), Verdict::ok);
  d.h.files.add_file("VELDOR.DEF", replace_all(d.h.files.contents("VELDOR.DEF"), "*a\r\n96/03/04 21:00:00",
                                               "*a\r\n96/03/04 20:00:00"));
  d.log(3, 5, login("96/03/04 21:00:00") + logout("96/03/05 10:00:00"));
  EXPECT_EQ(d.run(3, 5), Verdict::ok) << d.h.files.errors();
  EXPECT_NE(d.h.files.errors().find("does not follow the recorded logout"), std::string::npos) << d.h.files.errors();
}

// The clock runs days ahead for a session, in which another user sends a
// line like the host's with a time still to come; the clock is set right.
// When the day of the place comes, the user's login there shows the
// record, and the run reads that log on from the place: the sent line,
// checked days before, gives no warning again.
TEST(Nights, TheKeptPlacesLogIsReadOnFromThePlace) {
  Days d("96/03/01 09:00:00");
  d.log(3, 5, login("96/03/01 09:00:00") + kChat + login("96/03/09 00:00:00") + logout("96/03/01 10:00:00"));
  EXPECT_EQ(d.run(3, 5), Verdict::doubtful);
  d.log(3, 1, login("96/03/01 10:00:00") + logout("96/03/01 11:00:00"));
  EXPECT_EQ(d.run(3, 1), Verdict::ok);
  d.log(3, 4, login("96/03/01 11:00:00") + logout("96/03/04 12:00:00"));
  EXPECT_EQ(d.run(3, 4), Verdict::ok);
  d.log(3, 5, login("96/03/04 12:00:00") + logout("96/03/05 12:00:00"));
  EXPECT_EQ(d.run(3, 5), Verdict::ok) << d.h.files.errors();
  EXPECT_EQ(d.record(), "96/03/05 12:00:00");
}

// The clock runs half an hour fast, so a session that ends at 23:30 goes
// into the next day's log, and the run records its place there; the clock
// is then set back (or the time zone moves west), and two sessions and
// runs go into the earlier day's log.  Once the clock is right, the later
// log's first session, checked already, is not read again: neither by a
// run with no session since, nor by one after the next session.
TEST(Nights, AClockSetBackAcrossMidnightCriesNoWolf) {
  for (const bool idle_run : {false, true}) {
    Days d("96/03/04 20:00:00");
    d.log(3, 4, login("96/03/04 19:00:00") + logout("96/03/04 20:00:00"));
    d.log(3, 5, login("96/03/04 20:00:00") + logout("96/03/04 23:30:00"));
    EXPECT_EQ(d.run(3, 5), Verdict::ok);
    const std::string place = d.h.files.contents("VELDOR.DEF").substr(d.h.files.contents("VELDOR.DEF").find("*p"));
    d.log(3, 4, login("96/03/04 23:30:00") + logout("96/03/04 23:45:00"));
    EXPECT_EQ(d.run(3, 4), Verdict::ok);
    d.log(3, 4, login("96/03/04 23:45:00") + logout("96/03/04 23:50:00"));
    EXPECT_EQ(d.run(3, 4), Verdict::ok);
    EXPECT_NE(d.h.files.errors().find("dated in the future (did the clock go back?): it stays"), std::string::npos)
        << d.h.files.errors();
    EXPECT_NE(d.h.files.contents("VELDOR.DEF").find(place), std::string::npos) << "the place stays";
    EXPECT_EQ(d.record(), "96/03/04 23:50:00");
    if (idle_run) {
      EXPECT_EQ(d.run(3, 5), Verdict::doubtful);
      EXPECT_NE(d.h.files.errors().find("no session since the last run"), std::string::npos) << d.h.files.errors();
      EXPECT_EQ(d.record(), "96/03/04 23:50:00") << "the record stays";
    }
    d.log(3, 5, login("96/03/04 23:50:00") + logout("96/03/05 21:00:00"));
    EXPECT_EQ(d.run(3, 5), Verdict::ok) << idle_run << d.h.files.errors();
    EXPECT_EQ(d.record(), "96/03/05 21:00:00");
    EXPECT_NE(d.h.files.contents("VELDOR.DEF").find("*p\r\n1996/03/05 " + std::to_string(
                  d.h.files.contents("LOG/NF0305.LOG").size())), std::string::npos)
        << "a place after the new logout";
    // And an intruder the night after still warns.
    d.log(3, 6, login("96/03/06 03:00:00") + logout("96/03/06 21:00:00"));
    EXPECT_EQ(d.run(3, 6), Verdict::warning);
  }
}


}  // namespace

namespace {

// A run reads each log of the stretch once, also where it has no place to
// start from and looks back for the record.
TEST(Stretch, ReadsTodaysLogOnce) {
  for (const char* record : {kA.c_str(), "96/01/01 00:00:00"}) {
    std::string log = login(kA) + logout(kB);
    while (log.size() < 5 * textio::kStreamBufferSize) log += kChat;
    log += login(kB) + logout(kC);
    Stage stage;
    check::StretchCheck day;
    ASSERT_EQ(check_one_log(stage, record, log, day), Result::ok);
    // Six blocks of the log, the settings' one, the fingerprint's two, the
    // sample that tells its line end, the last bytes that show where its
    // last line ends and, for a warning's line number, the block before
    // its login: one pass over the log, where two would take twelve reads
    // of the log alone.
    EXPECT_LE(stage.files.reads(), 12) << record;
  }
}

}  // namespace

namespace {

// A VELDOR.DEF of an older version, without a place; the first run comes
// after midnight, today's log not yet made: the night's log is checked.
TEST(Nights, FirstRunAfterAnUpgradeAfterMidnight) {
  Days d("96/03/04 21:00:00");
  d.log(3, 4, login("96/03/04 20:00:00") + logout("96/03/04 21:00:00") + login("96/03/04 21:00:00") + kChat +
                  logout("96/03/05 00:20:00"));
  EXPECT_EQ(d.run(3, 5), Verdict::ok);
  EXPECT_EQ(d.status, 0);
  EXPECT_EQ(d.record(), "96/03/05 00:20:00");
}

// A host that writes two-digit years: the turn from 99 to 00 is doubtful
// once, and an intruder after it warns.
TEST(Nights, TwoDigitYearsTurnOverAndAnIntruderAfterWarns) {
  Days d("99/12/31 20:00:00");
  d.log(3, 5, login("99/12/31 20:00:00") + logout("00/01/01 00:10:00"));
  EXPECT_EQ(d.run(3, 5), Verdict::doubtful);
  EXPECT_EQ(d.record(), "00/01/01 00:10:00");
  d.log(3, 6, login("00/01/01 09:00:00") + logout("00/01/01 21:00:00"));
  EXPECT_EQ(d.run(3, 6), Verdict::warning);
  EXPECT_TRUE(d.shows("00/01/01 09:00:00"));
}

// *d as today's paths are: absolute and long.
// Checks today's log, a session in it, in the log folder `folder`.
void check_in_folder(Stage& stage, const std::string& folder, check::StretchCheck& day) {
  stage.files.add_file("VELDOR.DEF", "*d\r\n" + folder + "\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n" + kA + "\r\n*z\r\n");
  stage.files.add_file(folder + "NF0305.LOG", login(kA) + logout(kB));
  check::Settings settings;
  ASSERT_EQ(check::read_settings(stage.services, "VELDOR.DEF", settings), Result::ok);
  ASSERT_EQ(check::check_stretch(stage.services, settings, {1996, 3, 5}, day), Result::ok);
}

TEST(Stretch, LongAbsoluteDirectory) {
  const std::string folder = "/" + std::string(198, 'n') + "/";
  Stage stage;
  check::StretchCheck day;
  check_in_folder(stage, folder, day);
  EXPECT_EQ(day.verdict, Verdict::ok);
  EXPECT_EQ(std::string(day.closing.place.log_path), folder + "NF0305.LOG");
}

// A log whose name fits a path where its full path does not: the check
// goes on, and the place that cannot be recorded is noted.
TEST(Stretch, FullPathTooLongForThePlaceIsNoted) {
  const std::string folder = std::string(check::kPathSize - 14, 'n') + "/";  // the name fits, with "/work/" not
  Stage stage;
  check::StretchCheck day;
  check_in_folder(stage, folder, day);
  stage.diagnostics.release();
  EXPECT_EQ(day.verdict, Verdict::ok);
  EXPECT_FALSE(day.closing.place.set);
  EXPECT_NE(stage.files.errors().find("NF0305.LOG: note: its full path cannot be told or is too long"),
            std::string::npos)
      << stage.files.errors();
}

}  // namespace

namespace {

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++count;
  return count;
}

// Text that another user sends, found by trying as one would.
TEST(Hostile, LogoutTimeWithEndOfTextIsNoLogoutLine) {
  Days d("96/03/04 22:00:00");
  // A quoted logout line whose time holds 0x1A, then a dropped line:
  // recorded, it would end VELDOR.DEF's text before *z.
  d.log(3, 5, login("96/03/04 22:00:00") + kChat + kLogout + "96/03/05 11:00:00\x1A\r\n");
  EXPECT_EQ(d.run(3, 5), Verdict::ok);
  EXPECT_EQ(d.record(), "96/03/04 22:00:00") << "nothing recorded";
  d.log(3, 6, login("96/03/05 11:00:30") + logout("96/03/06 20:00:00"));
  EXPECT_NE(d.run(3, 6), Verdict::ok);
  EXPECT_EQ(d.status, 0);
  EXPECT_EQ(d.record(), "96/03/06 20:00:00") << "the record moves on";
}

// Another user may send the host's lines by the thousand: more than a run
// keeps of a stretch's logs.  The intruder's login after them still warns,
// in the log that holds the record and in a later one, with or without a
// place to go on from.
TEST(Hostile, AFloodOfHostLinesHidesNoIntruder) {
  std::string flood;
  for (int k = 0; k < 20000; ++k) flood += logout("96/03/02 10:00:00") + login("96/03/02 10:00:00");
  for (const bool flood_first_day : {true, false}) {
    for (const bool second_run : {false, true}) {
      Days d("96/02/29 20:00:00");
      d.log(3, 1, login("96/02/29 20:00:00") + logout("96/03/01 21:00:00"));
      if (second_run) {
        EXPECT_EQ(d.run(3, 1), Verdict::ok);  // leaves a place
      }
      d.log(3, 2, login("96/03/01 21:00:00") + logout("96/03/02 08:00:00") + (flood_first_day ? flood : ""));
      d.log(3, 3, (flood_first_day ? "" : flood) + login("96/03/02 08:00:00") + logout("96/03/03 09:00:00") +
                      login("96/03/03 12:00:00") + logout("96/03/03 13:00:00"));
      const std::string name = std::string(flood_first_day ? "flood first day" : "flood last day") +
                               (second_run ? ", from a place" : ", looking back");
      EXPECT_EQ(d.run(3, 3), Verdict::warning) << name << d.h.files.errors();
      EXPECT_TRUE(d.shows("96/03/03 12:00:00")) << name;
      EXPECT_EQ(d.record(), "96/03/03 13:00:00") << name;
    }
  }
}

// Another user's text or a program's progress meter can bring any number
// of the other line end into a log, and a copy of the host's login line
// after them: the log's line end is the one its first host line ends
// with, and the intruder's trace warns.
TEST(Hostile, FloodsOfTheOtherLineEndHideNothing) {
  std::string meter;
  for (int k = 0; k < 300; ++k) meter += " 37%\r";
  for (const bool cr_log : {true, false}) {
    Days d("96/03/05 10:00:00");
    const std::string lines = login("96/03/05 10:00:00") + logout("96/03/05 11:00:00") + "<guest> look" +
                              (cr_log ? std::string(300, '\n') : meter) + login("96/03/05 11:00:00") +
                              login("96/03/05 13:00:00") + logout("96/03/05 14:00:00");
    d.log(3, 5, replace_all(lines, "\r\n", cr_log ? "\r" : "\n"));
    EXPECT_EQ(d.run(3, 5), Verdict::warning) << (cr_log ? "CR" : "LF");
    EXPECT_TRUE(d.shows("96/03/05 13:00:00"));
    EXPECT_EQ(d.record(), "96/03/05 14:00:00");
  }
}

TEST(Hostile, AnLfInALogOfCrLineEndsHidesNothing) {
  Days d("96/03/04 22:00:00");
  d.log(3, 5, replace_all(login("96/03/04 22:00:00") + "<guest> hi\nthere\r\n" + logout("96/03/05 20:00:00"), "\r\n", "\r"));
  EXPECT_EQ(d.run(3, 5), Verdict::ok);
  EXPECT_EQ(d.record(), "96/03/05 20:00:00");
  d.log(3, 6, replace_all(login("96/03/05 20:00:00") + logout("96/03/06 20:00:00"), "\r\n", "\r"));
  EXPECT_EQ(d.run(3, 6), Verdict::ok);
}

// A record that no log of the days looked back over holds, while logs of
// those days are there: the days between were sessions nobody checked.
// Without a place, the look back finds the record two days back, in the
// first login of the 2nd; the walk takes that log and the later ones from
// what the look back read: each log is opened once, the place for the next
// run taken from what the look back read too.
TEST(Nights, LookBackReadsEachLogOnce) {
  for (const int sessions : {1, 12}) {
    Days d("96/03/01 21:00:00");
    d.log(3, 1, login("96/02/29 20:00:00") + logout("96/03/01 21:00:00"));
    std::string last = "96/03/01 21:00:00";
    for (int day = 2; day <= 4; ++day) {
      std::string text;
      for (int k = 0; k < sessions; ++k) {
        char out[32];
        std::snprintf(out, sizeof out, "96/03/%02d %02d:30:00", day, 8 + k);
        text += login(last) + kChat + logout(out);
        last = out;
      }
      d.log(3, day, text);
    }
    EXPECT_EQ(d.run(3, 4), Verdict::ok) << sessions << d.h.files.errors();
    EXPECT_EQ(d.record(), last) << sessions;
    for (int day = 1; day <= 4; ++day) {
      char name[32];
      std::snprintf(name, sizeof name, "LOG/NF03%02d.LOG", day);
      EXPECT_EQ(d.h.files.open_count(name), day == 1 ? 0 : 1) << sessions << " " << name;
    }
  }
}

// A run opens each log of its stretch once, whatever its notes and the
// history tell of the link shown (its line, counted through the log's
// handle), from a place or looking back, where the link stands in the
// log read last or in the one before it, which holds the record.
TEST(Stretch, ARunOpensEachLogOnce) {
  const std::string head = "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*l\r\nVELDOR.HIS\r\n*a\r\n";
  for (const bool from_place : {false, true}) {
    for (const bool intruder_today : {false, true}) {
      Harness h;
      h.files.add_file("VELDOR.DEF", head + "96/03/03 21:00:00\r\n*z\r\n");
      h.files.add_file("LOG/NF0303.LOG", login("96/03/03 20:00:00") + logout("96/03/03 21:00:00"));
      h.files.set_modified("LOG/NF0303.LOG", {1996, 3, 3});
      if (from_place) {
        h.clock.date = {1996, 3, 3};
        ASSERT_EQ(h.run(), 0);
      }
      const std::string intruder = login("96/03/04 09:00:00") + logout("96/03/04 10:00:00");
      h.files.add_file("LOG/NF0304.LOG", kChat + login("96/03/03 21:00:00") + logout("96/03/04 08:00:00") +
                                             (intruder_today ? "" : intruder));
      h.files.set_modified("LOG/NF0304.LOG", {1996, 3, 4});
      h.files.add_file("LOG/NF0305.LOG", kChat + kChat + (intruder_today ? intruder : login("96/03/04 08:00:00") +
                                                                                          logout("96/03/05 08:00:00")));
      h.files.set_modified("LOG/NF0305.LOG", {1996, 3, 5});
      const int before[] = {h.files.open_count("LOG/NF0303.LOG"), h.files.open_count("LOG/NF0304.LOG"),
                            h.files.open_count("LOG/NF0305.LOG")};
      h.clock.date = {1996, 3, 5};
      EXPECT_EQ(h.run(), 0);
      const std::string name = std::string(from_place ? "from a place" : "looking back") +
                               (intruder_today ? ", the intruder today" : ", the intruder yesterday");
      EXPECT_NE(h.files.output().find(screen::verdict_bytes(screen::Verdict::warning)), std::string::npos) << name;
      EXPECT_NE(h.files.contents("VELDOR.HIS").find(intruder_today ? "NF0305.LOG:3" : "NF0304.LOG:4"),
                std::string::npos)
          << name << "\n" << h.files.contents("VELDOR.HIS");
      EXPECT_NE(h.files.errors().find(intruder_today ? "NF0305.LOG:3" : "NF0304.LOG:4"), std::string::npos) << name;
      // The log of the place is read on from it; the look back stops at
      // yesterday's, which holds the record.
      EXPECT_EQ(h.files.open_count("LOG/NF0303.LOG") - before[0], from_place ? 1 : 0) << name;
      EXPECT_EQ(h.files.open_count("LOG/NF0304.LOG") - before[1], 1) << name;
      EXPECT_EQ(h.files.open_count("LOG/NF0305.LOG") - before[2], 1) << name;
    }
  }
}

// A log whose last line has no line end is finished where a later day's
// log is there: the look back knows it from the later logs it read, and
// opens none of them again.
TEST(Stretch, TheLookBackTellsALaterLogFromWhatItRead) {
  Days d("96/03/03 21:00:00");
  d.log(3, 3, login("96/03/03 20:00:00") + logout("96/03/03 21:00:00"));
  d.log(3, 4, login("96/03/03 21:00:00") + kLogout + "96/03/04 08:00:00");
  d.log(3, 5, kChat + login("96/03/04 08:00:00") + logout("96/03/05 08:00:00"));
  EXPECT_EQ(d.run(3, 5), Verdict::ok) << d.h.files.errors();
  EXPECT_EQ(d.record(), "96/03/05 08:00:00");
  EXPECT_EQ(d.h.files.open_count("LOG/NF0304.LOG"), 1);
  EXPECT_EQ(d.h.files.open_count("LOG/NF0305.LOG"), 1);
}

TEST(Nights, RecordThatNoLogJoinsIsDoubtfulWhereDaysBetweenHadLogs) {
  Days d("96/01/20 20:00:00");
  for (int day = 1; day <= 4; ++day) {
    char time[32], next[32];
    std::snprintf(time, sizeof time, "96/03/%02d 08:00:00", day);
    std::snprintf(next, sizeof next, "96/03/%02d 08:00:00", day + 1);
    d.log(3, day, login(day == 1 ? "96/02/28 20:00:00" : time) + logout(next));
  }
  d.log(3, 5, login("96/03/05 08:00:00") + logout("96/03/05 21:00:00"));
  EXPECT_EQ(d.run(3, 5), Verdict::doubtful);
  EXPECT_NE(d.h.files.errors().find("no log read holds the 96/01/20 20:00:00 recorded"), std::string::npos)
      << d.h.files.errors();
  EXPECT_EQ(d.record(), "96/03/05 21:00:00");
}

TEST(Hostile, EachLogNotTrustedIsNotedOnce) {
  Days d("96/03/04 22:00:00");
  d.log(3, 5, login("96/03/04 22:00:00") + logout("96/03/05 05:00:00"));
  d.h.files.set_owner("LOG/NF0305.LOG", 2000);
  d.log(3, 4, login("96/03/03 22:00:00") + logout("96/03/04 22:00:00"));
  d.run(3, 5);
  EXPECT_EQ(occurrences(d.h.files.errors(), "NF0305.LOG: note: not trusted"), 1u) << d.h.files.errors();
}

// A folder of logs that others may write: a few notes, then their count,
// so that the report stays on the screen.
// A log of the stretch passed over as not trusted (a shared group may
// write it) hides whatever sessions it holds: the run is doubtful with a
// note, never OK; one passed over before the stretch began changes nothing.
// Today's log missing where the stretch holds others is told.
TEST(Hostile, AnUntrustedLogOfTheStretchIsNoOk) {
  Days d("96/03/04 20:00:00");
  d.log(3, 4, login("96/03/04 20:00:00") + logout("96/03/04 21:00:00"));
  d.log(3, 5, login("96/03/05 09:00:00") + logout("96/03/05 10:00:00"));  // an intruder's trace
  d.h.files.set_group_write("LOG/NF0305.LOG", true, true, true, true);  // a group with another member
  EXPECT_EQ(d.run(3, 5), Verdict::doubtful) << d.h.files.errors();
  EXPECT_NE(d.h.files.errors().find("LOG/NF0305.LOG: note: passed over as not trusted: the sessions in it are not "
                                    "checked, so this is no OK"),
            std::string::npos)
      << d.h.files.errors();
  Days gap("96/03/04 20:00:00");
  gap.log(3, 4, login("96/03/04 20:00:00") + logout("96/03/04 21:00:00"));
  EXPECT_EQ(gap.run(3, 6), Verdict::ok) << gap.h.files.errors();
  EXPECT_NE(gap.h.files.errors().find("veldor: note: no log of today (LOG/NF0306.LOG): a session today, if any, is "
                                      "not in this check; if you had one, the next run may warn: set *a to its logout"),
            std::string::npos)
      << gap.h.files.errors();
}

// A first run with no log of yesterday or today fails on today's log, and
// says which days it looked at and the newest older log that stands there.
TEST(Nights, AFirstRunWithOnlyAnOlderLogNamesIt) {
  Days d("");
  d.log(2, 20, login("96/02/20 20:00:00") + logout("96/02/20 21:00:00"));
  d.h.clock.date = {1996, 3, 5};
  d.h.files.clear_output();
  EXPECT_EQ(d.h.run(), 2);
  EXPECT_NE(d.h.files.errors().find("veldor: note: no logout recorded yet, so a first run looks only at yesterday's "
                                    "log and today's (LOG/NF0304.LOG, LOG/NF0305.LOG); LOG/NF0220.LOG stands there: "
                                    "set *a to the logout that its first login reports, and run again\n"),
            std::string::npos)
      << d.h.files.errors();
}

// A few notes of the logs passed over, then their count, so that the
// report stays on the screen: logs that others may write, and last year's
// logs of the days not run.
TEST(Hostile, ManyLogsPassedOverAreCountedAfterAFew) {
  struct Case {
    const char* name;
    void (*pass_over)(Days& d, const char* name, int day);
    const char* noted;
    const char* counted;
  };
  for (const Case& c : {Case{"not trusted",
                             [](Days& d, const char* name, int day) {
                               d.log(3, day, kChat);
                               d.h.files.set_owner(name, d.h.files.running_user(), true);
                             },
                             ": note: not trusted", "veldor: note: 5 more logs passed over as not trusted\n"},
                        Case{"an older year's",
                             [](Days& d, const char* name, int day) {
                               d.log(3, day, login("95/03/01 21:00:00") + logout("95/03/01 22:00:00"));
                               d.h.files.set_modified(name, {1995, 3, day});
                             },
                             "an older year's log, passed over", "veldor: note: 5 more logs of an older year passed over\n"}}) {
    Days d("96/03/01 21:00:00");
    d.log(3, 1, login("96/03/01 21:00:00") + logout("96/03/01 22:00:00"));
    EXPECT_EQ(d.run(3, 1), Verdict::ok);
    for (int day = 2; day <= 9; ++day) {
      char name[32];
      std::snprintf(name, sizeof name, "LOG/NF03%02d.LOG", day);
      c.pass_over(d, name, day);
    }
    d.log(3, 10, login("96/03/01 22:00:00") + logout("96/03/10 21:00:00"));
    // Logs passed over as not trusted leave it doubtful at best.
    const bool untrusted = std::string(c.name) == "not trusted";
    EXPECT_EQ(d.run(3, 10), untrusted ? Verdict::doubtful : Verdict::ok) << c.name;
    const std::string& errors = d.h.files.errors();
    EXPECT_EQ(occurrences(errors, c.noted), 3u) << errors;
    EXPECT_EQ(occurrences(errors, c.counted), 1u) << errors;
  }
}

// The user deleted the line under *a to start afresh: the marker after it
// is no time, and the first login does not warn.
TEST(Nights, AMarkerWhereTheRecordShouldStandIsNoRecord) {
  Days d("*b\r\n96/03/04 22:00:00");
  d.log(3, 5, login("96/03/04 22:00:00") + logout("96/03/05 20:00:00"));
  EXPECT_EQ(d.run(3, 5), Verdict::doubtful);
  const std::string& errors = d.h.files.errors();
  EXPECT_EQ(occurrences(errors, "VELDOR.DEF: note: the line after *a is a marker, not a time"), 1u) << errors;
  EXPECT_NE(errors.find("no logout recorded yet"), std::string::npos) << errors;
  EXPECT_EQ(d.record(), "96/03/05 20:00:00");
}

TEST(Hostile, APlaceThatCannotBeReadIsNoted) {
  Days d("96/03/04 22:00:00");
  const std::string file = d.h.files.contents("VELDOR.DEF");
  d.h.files.add_file("VELDOR.DEF", replace_all(file, "*z\r\n", "*p\r\nhello world\r\n*z\r\n"));
  d.log(3, 5, login("96/03/04 22:00:00") + logout("96/03/05 05:00:00"));
  EXPECT_EQ(d.run(3, 5), Verdict::ok);
  EXPECT_NE(d.h.files.errors().find("veldor: VELDOR.DEF: note: its place (*p) cannot be read"), std::string::npos)
      << d.h.files.errors();
  // Named by the path that the run read it by.
  d.h.files.add_file("conf/VELDOR.DEF", replace_all(file, "*z\r\n", "*p\r\nhello world\r\n*z\r\n"));
  d.h.files.clear_output();
  d.h.run("conf/");
  EXPECT_NE(d.h.files.errors().find("veldor: conf/VELDOR.DEF: note: its place (*p) cannot be read"),
            std::string::npos)
      << d.h.files.errors();
}

}  // namespace
