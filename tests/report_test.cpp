#include "check/report.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "harness.h"
#include "screen_texts.h"
#include "sjis.h"

namespace {

const std::string kWarning = screen::verdict_bytes(screen::Verdict::warning);
const std::string kOk = screen::verdict_bytes(screen::Verdict::ok);
const std::string kDoubtful = screen::verdict_bytes(screen::Verdict::doubtful);

TEST(GotoCell, PrintsOnlyInsideTheScreen) {
  struct Cell {
    int row, column;
    bool inside;
  };
  for (const Cell cell : {Cell{0, 5, false}, Cell{26, 5, false}, Cell{6, 0, false}, Cell{6, 81, false},
                          Cell{255, 255, false}, Cell{1, 1, true}, Cell{25, 80, true}}) {
    Stage stage;
    const auto row = static_cast<std::uint8_t>(cell.row);
    const auto column = static_cast<std::uint8_t>(cell.column);
    EXPECT_EQ(check::goto_cell(stage.services, row, column) == check::Result::ok, cell.inside)
        << cell.row << "," << cell.column;
    const std::string expected =
        cell.inside ? "\x1B[" + std::to_string(cell.row) + ";" + std::to_string(cell.column) + "H" : "";
    EXPECT_EQ(stage.files.output(), expected);
  }
}

TEST(ShowVerdict, PrintsEachVerdictAtRow12) {
  struct Case {
    check::Verdict verdict;
    const std::string* bytes;
  };
  for (const Case c : {Case{check::Verdict::warning, &kWarning}, Case{check::Verdict::ok, &kOk},
                       Case{check::Verdict::doubtful, &kDoubtful}}) {
    Stage stage;
    check::show_verdict(stage.services, c.verdict);
    EXPECT_EQ(stage.files.output(), "\x1B[12;9H" + *c.bytes);
  }
}

TEST(ShowStamps, PutsTitleAndStampsAtTheirCells) {
  Stage stage;
  check::Link link;
  // The line feed must not reach the screen: the expected host time ends at the seconds.
  link.host = check::Stamp("96/03/04 22:10:05\n");
  link.expected = check::Stamp("96/03/04 21:00:00");
  check::show_stamps(stage.services, link);
  EXPECT_EQ(stage.files.output(), screen::stamps("96/03/04 22:10:05", "96/03/04 21:00:00"));
}

TEST(ShowStamps, EmptyStampsShowEmptyBrackets) {
  Stage stage;
  check::show_stamps(stage.services, check::Link{});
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
  // A control byte shows as ^ and the byte with 0x40 flipped: 0x1B gives ^[ and 0x7F gives ^?.
  // 0x9B before x begins a two-byte Shift-JIS character and stays, but at the end of a stamp it
  // has no second byte and is spelled out. The literal is split after 0x7F because the c would
  // otherwise be taken as another hex digit.
  for (const Case& c : {Case{"\x1B]0;owned\a\n", "^[]0;owned^G"}, Case{"a\rb\x7F" "c\n", "a^Mb^?c"},
                        Case{"\x81\x40\x9B" "x", "\x81\x40\x9B" "x"}, Case{"a\x9B", "a\\x9B"}, Case{"b\x9D", "b\\x9D"}, Case{"tail\ncut", "tail"},
                        Case{std::string(25, '\x01'), all_controls.substr(0, 2 * check::Stamp::kCapacity)}}) {
    char out[check::kDisplaySize];
    check::make_display_copy(check::Stamp(c.stamp.data(), c.stamp.size()), out);
    EXPECT_EQ(std::string(out), c.shown);
  }
}

}  // namespace
