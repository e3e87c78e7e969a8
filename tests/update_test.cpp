#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "check/settings.h"
#include "harness.h"
#include "sjis.h"

namespace {

const std::string kOpenFailed = sjis(u8"VELDOR.DEFがオープンできません") + "\r\n\r\n\a\a\r\n";
const std::string kReadFailed = sjis(u8"VELDOR.DEFの読み込みに失敗しました") + "\r\n\r\n\a\a\r\n";
const std::string kUpdateFailed = sjis(u8"VELDOR.DEFの更新に失敗しました") + "\r\n\r\n\a\a\r\n";

const std::string kHead = "*d\r\nA:\\LOG\\\r\n*h\r\nLG\r\n*w\r\n.LOG\r\n*a\r\n";

struct UpdateCase {
  const char* name;
  std::string file;
  std::string closing;
  std::string recorded;
  std::string after;
};
std::ostream& operator<<(std::ostream& os, const UpdateCase& c) { return os << c.name; }

class UpdateTest : public testing::TestWithParam<UpdateCase> {};

TEST_P(UpdateTest, RewritesTheTailAfterTheFirstStampMarker) {
  const UpdateCase& c = GetParam();
  Stage stage;
  stage.files.add_file("VELDOR.DEF", c.file);
  std::strcpy(stage.run.state.settings_path, "VELDOR.DEF");
  std::strcpy(stage.run.state.closing_stamp, c.closing.c_str());
  std::strcpy(stage.run.state.recorded_stamp, c.recorded.c_str());
  EXPECT_EQ(check::update_settings(stage.run), 0);
  EXPECT_EQ(stage.files.contents("VELDOR.DEF"), c.after);
  EXPECT_EQ(stage.files.output(), "");
  EXPECT_EQ(stage.files.open_handles(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateTest,
    testing::Values(
        UpdateCase{"FirstRun", kHead + "\r\n*z\r\n", "96/03/05 21:00:00\n", "\n",
                   kHead + "96/03/05 21:00:00\r\n*b\r\n\r\n*z\r\n"},
        UpdateCase{"ShorterTailLeavesOldBytesAfterEndMarker",
                   kHead + "96/03/04 23:59:59\r\n*b\r\n96/03/03 23:00:00\r\n*z\r\n", "X\n", "96/03/04 23:59:59\n",
                   kHead + "X\r\n*b\r\n96/03/04 23:59:59\r\n*z\r\n" + "3 23:00:00\r\n*z\r\n"},
        UpdateCase{"StampMarkerOnLastLineGrowsTheFile", kHead, "T\n", "R\n", kHead + "T\r\n*b\r\nR\r\n*z\r\n"},
        UpdateCase{"StampMarkerWithoutLineEndGetsOne", "*z\r\n*a", "T\n", "", "*z\r\n*a\r\nT\r\n*b\r\n\r\n*z\r\n"},
        UpdateCase{"FirstOfTwoStampMarkers", "*a\r\nfirst\r\n*a\r\nsecond\r\n*z\r\n", "T\n", "second\n",
                   "*a\r\nT\r\n*b\r\nsecond\r\n*z\r\n*z\r\n"},
        UpdateCase{"LfOnlyFileGetsCrLfTail", "*a\n\n*z\n", "T\n", "\n", "*a\nT\r\n*b\r\n\r\n*z\r\n"},
        // A log without a logout line: the value line stays, empty.
        UpdateCase{"EmptyClosingStampIsAnEmptyLine", kHead + "R\r\n*z\r\n", "", "R\n", kHead + "\r\n*b\r\nR\r\n*z\r\n"},
        // A 22-byte closing stamp has no LF; it still ends its own line.
        UpdateCase{"FullLengthClosingStampIsAWholeLine", kHead + "\r\n*z\r\n", std::string(22, '9'), "\n",
                   kHead + std::string(22, '9') + "\r\n*b\r\n\r\n*z\r\n"},
        UpdateCase{"RecordedStampWithoutLfIsAWholeLine", kHead + "R", "T\n", "R", kHead + "T\r\n*b\r\nR\r\n*z\r\n"}),
    [](const testing::TestParamInfo<UpdateCase>& info) { return info.param.name; });

struct UpdateFailure : testing::Test {
  UpdateFailure() {
    std::strcpy(stage.run.state.settings_path, "VELDOR.DEF");
    std::strcpy(stage.run.state.closing_stamp, "96/03/05 21:00:00\n");
    std::strcpy(stage.run.state.recorded_stamp, "96/03/04 23:59:59\n");
  }
  Stage stage;
};

TEST_F(UpdateFailure, MissingOrReadOnlyFileFailsToOpen) {
  EXPECT_EQ(check::update_settings(stage.run), -2);
  EXPECT_EQ(stage.files.output(), kOpenFailed);
  stage.files.clear_output();
  stage.files.add_file("VELDOR.DEF", kHead + "\r\n*z\r\n", /*read_only=*/true);
  EXPECT_EQ(check::update_settings(stage.run), -2);
  EXPECT_EQ(stage.files.output(), kOpenFailed);
  EXPECT_EQ(stage.files.contents("VELDOR.DEF"), kHead + "\r\n*z\r\n");
}

TEST_F(UpdateFailure, NoStampMarkerLeavesTheFileAsItWas) {
  const std::string file = "*d\r\nX\r\n*z\r\n*A\r\n";
  stage.files.add_file("VELDOR.DEF", file);
  EXPECT_EQ(check::update_settings(stage.run), -1);
  EXPECT_EQ(stage.files.output(), kReadFailed);
  EXPECT_EQ(stage.files.contents("VELDOR.DEF"), file);
}

TEST_F(UpdateFailure, WriteFailureShowsAtTheClose) {
  const std::string file = kHead + "96/03/04 23:59:59\r\n*b\r\n\r\n*z\r\n";
  stage.files.add_file("VELDOR.DEF", file);
  stage.files.fail_write_at("VELDOR.DEF", kHead.size() + 3);
  EXPECT_EQ(check::update_settings(stage.run), -3);
  EXPECT_EQ(stage.files.output(), kUpdateFailed);
  const std::string& after = stage.files.contents("VELDOR.DEF");
  EXPECT_EQ(after.substr(0, kHead.size()), kHead) << "the lines up to *a stay intact";
  EXPECT_EQ(after, kHead + "96/" + file.substr(kHead.size() + 3));
}

TEST_F(UpdateFailure, FailedCloseIsAFailedWrite) {
  stage.files.add_file("VELDOR.DEF", kHead + "\r\n*z\r\n");
  stage.files.fail_close("VELDOR.DEF");
  EXPECT_EQ(check::update_settings(stage.run), -3);
  EXPECT_EQ(stage.files.output(), kUpdateFailed);
}

}  // namespace
