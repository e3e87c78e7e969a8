#include "check/log_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "harness.h"
#include "screen_texts.h"
#include "sjis.h"

namespace {

using check::Verdict;
using screen::kLogout;
using screen::kLogoutUtf8;
using screen::kPrevious;
using screen::kPreviousUtf8;

const std::string kChat = sjis(u8"こんばんは、今日は寒いですね。\r\n");

// Sets up a stage for today's log (the harness's date: 1996-03-05).
void prepare(Stage& stage, const std::string& record) {
  std::strcpy(stage.run.state.log_directory, "LOG/");
  std::strcpy(stage.run.state.log_head, "NF");
  std::strcpy(stage.run.state.log_tail, ".LOG");
  std::strcpy(stage.run.state.log_path, "LOG/NF0305.LOG");
  std::strcpy(stage.run.state.recorded_stamp, record.c_str());
  stage.run.state.year = 1996;
  stage.run.state.month = 3;
  stage.run.state.day = 5;
}

struct ScanCase {
  const char* name;
  std::string record;
  std::string log;
  Verdict verdict;
  std::string host;      // the shown link
  std::string expected;
  std::string closing;
};
std::ostream& operator<<(std::ostream& os, const ScanCase& c) { return os << c.name; }

class ScanLogTest : public testing::TestWithParam<ScanCase> {};

// The same day gives the same result whether the log is Shift-JIS or
// UTF-8, with or without a byte-order mark, with CR LF or LF alone.
TEST_P(ScanLogTest, ChecksTheDayInEveryEncoding) {
  const ScanCase& c = GetParam();
  struct Twin {
    const char* name;
    std::string log;
  };
  auto to_utf8 = [](std::string log) {
    for (const auto& [from, to] : {std::pair{kPrevious, kPreviousUtf8}, std::pair{kLogout, kLogoutUtf8}}) {
      for (std::size_t at = 0; (at = log.find(from, at)) != std::string::npos; at += to.size()) log.replace(at, from.size(), to);
    }
    return log;
  };
  auto lf_only = [](std::string log) {
    for (std::size_t at = 0; (at = log.find("\r\n", at)) != std::string::npos;) log.erase(at, 1);
    return log;
  };
  for (const Twin& twin : {Twin{"Shift-JIS", c.log}, Twin{"UTF-8", to_utf8(c.log)},
                           Twin{"UTF-8 with BOM", "\xEF\xBB\xBF" + to_utf8(c.log)},
                           Twin{"UTF-8, LF only", lf_only(to_utf8(c.log))}}) {
    Stage stage;
    prepare(stage, c.record);
    stage.files.add_file("LOG/NF0305.LOG", twin.log);
    ASSERT_EQ(check::scan_log(stage.run), 0) << twin.name;
    const check::RunState& state = stage.run.state;
    EXPECT_EQ(state.verdict, c.verdict) << twin.name;
    EXPECT_EQ(std::string(state.host_stamp), c.host) << twin.name;
    EXPECT_EQ(std::string(state.expected_stamp), c.expected) << twin.name;
    EXPECT_EQ(std::string(state.closing_stamp), c.closing) << twin.name;
    EXPECT_EQ(stage.files.output(), "") << twin.name;
    EXPECT_EQ(stage.files.open_count("LOG/NF0305.LOG"), 2) << twin.name;
    EXPECT_EQ(stage.files.open_handles(), 0) << twin.name;
  }
}

const std::string kA = "96/03/04 23:10:00";
const std::string kB = "96/03/05 09:00:00";
const std::string kC = "96/03/05 12:00:00";
const std::string kD = "96/03/05 21:00:00";

std::string login(const std::string& time) { return kPrevious + time + "\r\n"; }
std::string logout(const std::string& time) { return kLogout + time + "\r\n"; }

INSTANTIATE_TEST_SUITE_P(
    Cases, ScanLogTest,
    testing::Values(
        ScanCase{"NeitherLine", kA + "\n", kChat + kChat, Verdict::doubtful, "", kA + "\n", ""},
        ScanCase{"OneSession", kA + "\n", login(kA) + kChat + logout(kB), Verdict::ok, kA + "\n", kA + "\n", kB + "\n"},
        ScanCase{"TwoSessions", kA + "\n", login(kA) + logout(kB) + kChat + login(kB) + logout(kC), Verdict::ok,
                 kA + "\n", kA + "\n", kC + "\n"},
        // Someone used the ID between the user's two sessions: the second
        // login shows the intruder's logout.
        ScanCase{"IntrusionBetweenSessions", kA + "\n", login(kA) + logout(kB) + login(kC) + logout(kD),
                 Verdict::warning, kC + "\n", kB + "\n", kD + "\n"},
        ScanCase{"IntrusionBeforeTheFirst", kA + "\n", login(kB) + logout(kC), Verdict::warning, kB + "\n", kA + "\n",
                 kC + "\n"},
        // The check ran after the first session: the chain starts after the
        // logout it recorded.
        ScanCase{"RunAfterTheFirstSession", kB + "\n", login(kA) + logout(kB) + login(kB) + logout(kC), Verdict::ok,
                 kB + "\n", kB + "\n", kC + "\n"},
        ScanCase{"PrefixesOutOfPlaceDoNotMatch", kA + "\n",
                 "> " + login(kA) + kLogout.substr(1) + kB + "\r\n " + logout(kB), Verdict::doubtful, "", kA + "\n", ""},
        // Another user's chat line that runs to a piece's start is no
        // host line, however it is padded.
        ScanCase{"HostTextCannotForgeALoginLine", kA + "\n",
                 login(kC) + std::string(81, '.') + login(kA) + logout(kD), Verdict::warning, kC + "\n", kA + "\n",
                 kD + "\n"},
        ScanCase{"LoginLineWithoutATime", kA + "\n", kPrevious + "\r\n" + logout(kB), Verdict::doubtful, "\n", kA + "\n",
                 kB + "\n"},
        ScanCase{"ForgedLogoutTimeIsNoLogout", kA + "\n", login(kA) + logout(kB) + logout("*dEVIL/"), Verdict::ok,
                 kA + "\n", kA + "\n", kB + "\n"},
        ScanCase{"LongRestIsCutAt22Bytes", std::string(22, '7') + "\n", kPrevious + std::string(30, '7') + "\r\n",
                 Verdict::ok, std::string(22, '7'), std::string(22, '7') + "\n", ""},
        ScanCase{"EndOfTextHidesLaterLines", kA + "\n", login(kA) + logout(kB) + "\x1A" + logout(kD), Verdict::ok,
                 kA + "\n", kA + "\n", kB + "\n"},
        ScanCase{"CrsInsideAndBeforeThePrefixAreDropped", kA + "\n",
                 kPrevious.substr(0, 5) + "\r" + kPrevious.substr(5) + kA + "\r\n\r" + logout(kB), Verdict::ok,
                 kA + "\n", kA + "\n", kB + "\n"}),
    [](const testing::TestParamInfo<ScanCase>& info) { return info.param.name; });

TEST(ScanLog, NotesADayWithoutLoginOrLogoutOnStandardError) {
  Stage stage;
  prepare(stage, kA + "\n");
  stage.files.add_file("LOG/NF0305.LOG", kChat);
  ASSERT_EQ(check::scan_log(stage.run), 0);
  EXPECT_EQ(stage.files.errors(),
            "veldor: LOG/NF0305.LOG: no login line\n"
            "veldor: LOG/NF0305.LOG: no logout line; VELDOR.DEF left as it was\n");
}

TEST(ScanLog, MissingLogFailsToOpenAndNamesIt) {
  Stage stage;
  prepare(stage, "");
  EXPECT_EQ(check::scan_log(stage.run), -2);
  EXPECT_EQ(stage.files.output(), screen::kLogOpenFailed);
  EXPECT_EQ(stage.files.errors(), "veldor: LOG/NF0305.LOG: No such file or directory\n");
}

TEST(ScanLog, LogThatVanishesBeforeTheSecondPass) {
  Stage stage;
  prepare(stage, "");
  stage.files.add_file("LOG/NF0305.LOG", login(kA));
  stage.files.fail_open_after("LOG/NF0305.LOG", 1);
  EXPECT_EQ(check::scan_log(stage.run), -2);
  EXPECT_EQ(stage.files.output(), screen::kLogOpenFailed);
}

TEST(ScanLog, ReadFailureInEitherPass) {
  for (const int after_opens : {0, 1}) {
    Stage stage;
    prepare(stage, "");
    std::string log;
    while (log.size() < 3000) log += kChat;
    stage.files.add_file("LOG/NF0305.LOG", log);
    stage.files.fail_read_at("LOG/NF0305.LOG", 1500, after_opens);
    EXPECT_EQ(check::scan_log(stage.run), -1) << after_opens;
    EXPECT_EQ(stage.files.output(), screen::kLogReadFailed);
    const std::string failure = "veldor: LOG/NF0305.LOG: injected failure\n";
    const std::string& errors = stage.files.errors();
    ASSERT_GE(errors.size(), failure.size());
    EXPECT_EQ(errors.substr(errors.size() - failure.size()), failure);
    EXPECT_EQ(stage.files.open_count("LOG/NF0305.LOG"), 1 + after_opens);
  }
}

// Days on which the check did not run: today's first login shows a later
// time than the record, and the logs of the days between tell why.
struct CatchUpCase {
  const char* name;
  std::string record;
  std::string before_yesterday;  // 0303; "-" for no log
  std::string yesterday;         // 0304
  std::string today;             // 0305
  Verdict verdict;
  std::string host;
  std::string expected;
};
std::ostream& operator<<(std::ostream& os, const CatchUpCase& c) { return os << c.name; }

class CatchUpTest : public testing::TestWithParam<CatchUpCase> {};

TEST_P(CatchUpTest, ChecksTheDaysSinceTheRecord) {
  const CatchUpCase& c = GetParam();
  Stage stage;
  prepare(stage, c.record);
  if (c.before_yesterday != "-") stage.files.add_file("LOG/NF0303.LOG", c.before_yesterday);
  if (c.yesterday != "-") stage.files.add_file("LOG/NF0304.LOG", c.yesterday);
  stage.files.add_file("LOG/NF0305.LOG", c.today);
  ASSERT_EQ(check::scan_log(stage.run), 0);
  EXPECT_EQ(stage.run.state.verdict, c.verdict);
  EXPECT_EQ(std::string(stage.run.state.host_stamp), c.host);
  EXPECT_EQ(std::string(stage.run.state.expected_stamp), c.expected);
  EXPECT_EQ(stage.files.output(), "");
  EXPECT_EQ(stage.files.open_handles(), 0);
}

const std::string k1 = "96/03/03 10:00:00";
const std::string k2 = "96/03/04 10:00:00";
const std::string k3 = "96/03/04 11:00:00";
const std::string k4 = "96/03/05 10:00:00";

INSTANTIATE_TEST_SUITE_P(
    Cases, CatchUpTest,
    testing::Values(
        // Yesterday the user logged in and out and did not run the check.
        CatchUpCase{"SkippedDayOfTheUsersOwn", k1 + "\n", "-", login(k1) + logout(k2), login(k2) + logout(k4),
                    Verdict::ok, k2 + "\n", k2 + "\n"},
        CatchUpCase{"IntrusionOnTheSkippedDay", k1 + "\n", "-", login(k1) + logout(k2) + login(k3) + logout(k3),
                    login(k3) + logout(k4), Verdict::warning, k3 + "\n", k2 + "\n"},
        CatchUpCase{"IntrusionAfterTheSkippedDay", k1 + "\n", "-", login(k1) + logout(k2), login(k3) + logout(k4),
                    Verdict::warning, k3 + "\n", k2 + "\n"},
        // The record is the last logout of the day before yesterday, the
        // check's own; no log yesterday is a day without sessions.
        CatchUpCase{"RecordFoundTwoDaysBackAcrossADayWithoutLog", k2 + "\n",
                    login("96/03/02 10:00:00") + logout(k2), "-", login(k2) + logout(k4), Verdict::ok, k2 + "\n",
                    k2 + "\n"},
        // No earlier log holds the record: today's chain alone.
        CatchUpCase{"NothingJoinsTheRecord", "96/02/01 10:00:00\n", "-", login(k3) + logout(k3),
                    login(k4) + logout(k4), Verdict::warning, k4 + "\n", "96/02/01 10:00:00\n"}),
    [](const testing::TestParamInfo<CatchUpCase>& info) { return info.param.name; });

// A log is named by month and day only: a day without sessions this year
// may still have last year's log of that date.  The look back passes over
// it as over a day without a log.
INSTANTIATE_TEST_SUITE_P(
    LastYearsLogs, CatchUpTest,
    testing::Values(
        // Yesterday had no session; the file is last year's.  The day
        // before was not run.
        CatchUpCase{"LastYearsLogOnADayWithoutSessions", "96/03/02 22:00:00\n", login("96/03/02 22:00:00") + logout(k1),
                    login("95/03/03 21:00:00") + logout("95/03/04 09:00:00"), login(k1) + logout(k4), Verdict::ok,
                    k1 + "\n", k1 + "\n"}),
    [](const testing::TestParamInfo<CatchUpCase>& info) { return info.param.name; });

TEST(CatchUp, UnreadableEarlierLogLeavesTodaysChainAndSaysSo) {
  Stage stage;
  prepare(stage, k1 + "\n");
  stage.files.add_file("LOG/NF0304.LOG", login(k1) + logout(k2));
  stage.files.fail_read_at("LOG/NF0304.LOG", 3);
  stage.files.add_file("LOG/NF0305.LOG", login(k2) + logout(k4));
  ASSERT_EQ(check::scan_log(stage.run), 0);
  EXPECT_EQ(stage.run.state.verdict, Verdict::warning);
  EXPECT_EQ(std::string(stage.run.state.expected_stamp), k1 + "\n");
  EXPECT_EQ(stage.files.errors(), "veldor: LOG/NF0304.LOG: injected failure; the days before it are not checked\n");
}

// Last year's log of today's date, on a day without sessions: nothing
// shows this year's sessions, and nothing older is recorded.
TEST(ScanLog, OlderLogOfTodaysDateRecordsNothing) {
  Stage stage;
  prepare(stage, kA + "\n");
  stage.files.add_file("LOG/NF0305.LOG", login("95/03/04 23:10:00") + logout("95/03/05 21:00:00"));
  ASSERT_EQ(check::scan_log(stage.run), 0);
  EXPECT_EQ(stage.run.state.verdict, Verdict::doubtful);
  EXPECT_EQ(std::string(stage.run.state.closing_stamp), "");
  EXPECT_NE(stage.files.errors().find("older than the one VELDOR.DEF records"), std::string::npos) << stage.files.errors();
}

// Sessions that a writer adds to the log while the run reads it are the
// next run's: both passes read as far as the first found the log.
TEST(ScanLog, BothPassesStopWhereTheLogEndedAtTheFirstOpen) {
  Stage stage;
  prepare(stage, kA + "\n");
  stage.files.add_file("LOG/NF0305.LOG", login(kA) + logout(kB));
  stage.files.on_open("LOG/NF0305.LOG", 2, [](MemoryFileSystem& files) {
    // The intruder's session, appended after the first pass.
    const std::string log = files.contents("LOG/NF0305.LOG");
    files.add_file("LOG/NF0305.LOG", log + login(kC) + logout(kD));
  });
  ASSERT_EQ(check::scan_log(stage.run), 0);
  EXPECT_EQ(stage.run.state.verdict, Verdict::ok);
  EXPECT_EQ(std::string(stage.run.state.closing_stamp), kB + "\n") << "the added logout is not recorded unchecked";
}

}  // namespace
