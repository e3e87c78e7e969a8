#include "check/log_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "harness.h"
#include "sjis.h"

namespace {

const std::string kPrevious = sjis(u8"前回LOG OUT ");
const std::string kLogout = sjis(u8"        LOG OUT －－－ ");
const std::string kOpenFailed = sjis(u8"ログ・ファイルがオープンできません") + "\r\n\r\n\a\a\r\n";
const std::string kReadFailed = sjis(u8"ログ・ファイルの読み込みに失敗しました") + "\r\n\r\n\r\n\a\a\r\n";

struct ScanCase {
  const char* name;
  std::string log;
  std::string host;
  std::string closing;
};
std::ostream& operator<<(std::ostream& os, const ScanCase& c) { return os << c.name; }

class ScanLogTest : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanLogTest, TakesTheLastMatchingLineOfEachKind) {
  const ScanCase& c = GetParam();
  Stage stage;
  stage.files.add_file("LG0305.LOG", c.log);
  std::strcpy(stage.run.state.log_path, "LG0305.LOG");
  ASSERT_EQ(check::scan_log(stage.run), 0);
  EXPECT_EQ(std::string(stage.run.state.host_stamp), c.host);
  EXPECT_EQ(std::string(stage.run.state.closing_stamp), c.closing);
  EXPECT_EQ(stage.files.output(), "");
  EXPECT_EQ(stage.files.open_count("LG0305.LOG"), 2);
  EXPECT_EQ(stage.files.open_handles(), 1);
}

const std::string kChat = sjis(u8"こんばんは、今日は寒いですね。\r\n");

INSTANTIATE_TEST_SUITE_P(
    Cases, ScanLogTest,
    testing::Values(
        ScanCase{"NeitherLine", kChat + kChat, "", ""},
        ScanCase{"OneSession", kPrevious + "96/03/04 22:10:05\r\n" + kChat + kLogout + "96/03/05 21:00:00\r\n",
                 "96/03/04 22:10:05\n", "96/03/05 21:00:00\n"},
        ScanCase{"TwoSessionsTheSecondWins",
                 kPrevious + "A1\r\n" + kLogout + "B1\r\n" + kChat + kPrevious + "A2\r\n" + kLogout + "B2\r\n" + kChat,
                 "A2\n", "B2\n"},
        ScanCase{"PrefixesMustStandAtLineStart",
                 "> " + kPrevious + "X\r\n" + kLogout.substr(1) + "Y\r\n" + " " + kLogout + "Z\r\n", "", ""},
        ScanCase{"PrefixAloneOnItsLineGivesTheLf", kPrevious + "\r\n" + kLogout + "\r\n", "\n", "\n"},
        ScanCase{"LineShorterThanPrefix", kPrevious.substr(0, 6) + "\r\n" + kLogout.substr(0, 20), "", ""},
        ScanCase{"ShortLineAfterLongerOneDoesNotMatchLeftovers",
                 kPrevious + "T\r\n" + kPrevious.substr(0, 4) + "\r\n", "T\n", ""},
        ScanCase{"CrInsideLineAndTrailingEndOfText", kPrevious + "96/03/04\r 22:10\r\n" + "\x1A", "96/03/04 22:10\n", ""},
        ScanCase{"EndOfTextHidesLaterLines", kLogout + "first\r\n\x1A" + kLogout + "hidden\r\n", "", "first\n"},
        ScanCase{"LongRestIsCutAt22Bytes", kPrevious + std::string(30, '7') + "\r\n", std::string(22, '7'), ""},
        ScanCase{"LongLineTestedInPieces", std::string(89, '.') + kLogout + "piece\r\n", "", "piece\n"},
        ScanCase{"LfOnlyLog", kPrevious + "P\n" + kLogout + "L\n", "P\n", "L\n"},
        ScanCase{"CrsInsideAndBeforeThePrefixAreDropped",
                 kPrevious.substr(0, 5) + "\r" + kPrevious.substr(5) + "P\r\n" + "\r" + kLogout + "L\r\n", "P\n", "L\n"},
        ScanCase{"PrefixAcrossTheStreamBuffer", std::string(1020, '.') + "\r\n" + kLogout + "W\r\n", "", "W\n"}),
    [](const testing::TestParamInfo<ScanCase>& info) { return info.param.name; });

TEST(ScanLog, MissingLogFailsToOpen) {
  Stage stage;
  std::strcpy(stage.run.state.log_path, "LG0305.LOG");
  EXPECT_EQ(check::scan_log(stage.run), -2);
  EXPECT_EQ(stage.files.output(), kOpenFailed);
}

TEST(ScanLog, LogThatVanishesBeforeTheSecondPass) {
  Stage stage;
  stage.files.add_file("LG0305.LOG", kPrevious + "P\r\n");
  stage.files.fail_open_after("LG0305.LOG", 1);
  std::strcpy(stage.run.state.log_path, "LG0305.LOG");
  EXPECT_EQ(check::scan_log(stage.run), -2);
  EXPECT_EQ(stage.files.output(), kOpenFailed);
  EXPECT_EQ(std::string(stage.run.state.host_stamp), "P\n");
}

TEST(ScanLog, ReadFailureInEitherPass) {
  for (const std::size_t fail_at : {std::size_t{0}, std::size_t{1500}}) {
    Stage stage;
    std::string log;
    while (log.size() < 3000) log += kChat;
    stage.files.add_file("LG0305.LOG", log);
    stage.files.fail_read_at("LG0305.LOG", fail_at);
    std::strcpy(stage.run.state.log_path, "LG0305.LOG");
    EXPECT_EQ(check::scan_log(stage.run), -1) << fail_at;
    EXPECT_EQ(stage.files.output(), kReadFailed);
    EXPECT_EQ(stage.files.open_count("LG0305.LOG"), 1) << "the first pass meets it";
  }
}

}  // namespace
