#include "check/report.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "harness.h"
#include "sjis.h"

namespace {

const std::string kWarning = sjis(u8"\x1B[43m警告！！\x1B[0m　\x1B[33mパスワードを盗まれた可能性があります！！\x1B[0m") +
                             "\r\n\a\a\a\a\a";
const std::string kOk = sjis(u8"\x1B[46mＯＫ！！\x1B[0m") + "\r\n\a";
const std::string kDoubtful = sjis(u8"\x1B[32m・・・・\x1B[0m\x1B[5;32m？\x1B[0m") + "\r\n\a\a";

TEST(GotoCell, PrintsOnlyInsideTheScreen) {
  struct Cell {
    int row, column, result;
  };
  for (const Cell cell : {Cell{0, 5, -1}, Cell{26, 5, -1}, Cell{6, 0, -1}, Cell{6, 81, -1}, Cell{255, 255, -1},
                          Cell{1, 1, 0}, Cell{25, 80, 0}}) {
    Stage stage;
    const auto row = static_cast<std::uint8_t>(cell.row);
    const auto column = static_cast<std::uint8_t>(cell.column);
    EXPECT_EQ(check::goto_cell(stage.run, row, column), cell.result) << cell.row << "," << cell.column;
    const std::string expected =
        cell.result == 0 ? "\x1B[" + std::to_string(cell.row) + ";" + std::to_string(cell.column) + "H" : "";
    EXPECT_EQ(stage.files.output(), expected);
  }
}

struct VerdictCase {
  const char* name;
  std::string host;
  std::string recorded;
  const std::string* verdict;
};
std::ostream& operator<<(std::ostream& os, const VerdictCase& c) { return os << c.name; }

class VerdictTest : public testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictTest, ComparesWhatTheReportShows) {
  const VerdictCase& c = GetParam();
  Stage stage;
  std::strcpy(stage.run.state.host_stamp, c.host.c_str());
  std::strcpy(stage.run.state.recorded_stamp, c.recorded.c_str());
  check::show_verdict(stage.run);
  EXPECT_EQ(stage.files.output(), "\x1B[12;9H" + *c.verdict);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VerdictTest,
    testing::Values(VerdictCase{"Equal", "96/03/04 22:10:05\n", "96/03/04 22:10:05\n", &kOk},
                    VerdictCase{"BothEmpty", "", "", &kOk},
                    VerdictCase{"HostLater", "96/03/05 01:00:00\n", "96/03/04 22:10:05\n", &kWarning},
                    VerdictCase{"HostEarlier", "96/03/04 22:10:04\n", "96/03/04 22:10:05\n", &kDoubtful},
                    VerdictCase{"HostEmpty", "", "96/03/04 22:10:05\n", &kDoubtful},
                    VerdictCase{"RecordedEmpty", "96/03/04 22:10:05\n", "", &kWarning},
                    VerdictCase{"RecordedEmptyLine", "96/03/04\n", "\n", &kWarning},
                    // A host stamp cut at 22 bytes has no LF; recorded, the same time has one.
                    VerdictCase{"CutHostStampEqualsRecordedLine", "1996/03/04 22:10:05 JS", "1996/03/04 22:10:05 JS\n", &kOk},
                    VerdictCase{"ProperPrefixIsSmaller", "96/03/04\n", "96/03/04 1\n", &kDoubtful},
                    VerdictCase{"BytesCompareUnsigned", "\x91O\n", "AO\n", &kWarning}),
    [](const testing::TestParamInfo<VerdictCase>& info) { return info.param.name; });

TEST(ShowStamps, PutsTitleAndStampsAtTheirCells) {
  Stage stage;
  std::strcpy(stage.run.state.host_stamp, "96/03/04 22:10:05\n");
  std::strcpy(stage.run.state.recorded_stamp, "96/03/04 22:10:05\n");
  check::show_stamps(stage.run);
  EXPECT_EQ(stage.files.output(),
            "\x1B[4;11H" + sjis(u8"☆☆☆　前回　ＬＯＧ　ＯＵＴ　☆☆☆") + "\x1B[6;5H" + sjis(u8"◆ホスト側          [ ") +
                "96/03/04 22:10:05 ]" + "\x1B[9;5H" + sjis(u8"◇パソコン側        [ ") + "96/03/04 22:10:05 ]" +
                "\r\n\a");
  EXPECT_EQ(std::string(stage.run.state.host_stamp), "96/03/04 22:10:05\n") << "the stamps keep their LF";
}

TEST(ShowStamps, EmptyStampsShowEmptyBrackets) {
  Stage stage;
  check::show_stamps(stage.run);
  const std::string& out = stage.files.output();
  EXPECT_NE(out.find(sjis(u8"◆ホスト側          [ ") + " ]"), std::string::npos);
  EXPECT_NE(out.find(sjis(u8"◇パソコン側        [ ") + " ]"), std::string::npos);
}

TEST(DisplayCopy, ControlBytesFromTheHostCannotReachTheConsole) {
  std::string all_controls;
  for (int i = 0; i < 25; ++i) all_controls += "^A";
  struct Case {
    std::string stamp, shown;
  };
  for (const Case& c : {Case{"\x1B]0;owned\a\n", "^[]0;owned^G"}, Case{"a\rb\x7F" "c\n", "a^Mb^?c"},
                        Case{"\x81\x40\x9B" "x", "\x81\x40\x9B" "x"}, Case{"tail\ncut", "tail"},
                        Case{std::string(25, '\x01'), all_controls}}) {
    char out[check::kDisplaySize];
    check::make_display_copy(c.stamp.c_str(), out);
    EXPECT_EQ(std::string(out), c.shown);
  }
}

}  // namespace
