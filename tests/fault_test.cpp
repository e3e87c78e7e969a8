// Whole runs over a disk that fails: every reader and the update meet a
// failure at chosen bytes, and each run must end with its stage's message,
// its exit status, and the settings file intact up to its `*a` line.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "harness.h"
#include "screen_texts.h"
#include "sjis.h"

namespace {

// Bound as references rather than copied, because a copy made during static initialization could
// read a string of another translation unit before it is constructed.
const std::string& kSettingsRead = screen::kSettingsReadFailed;
const std::string& kLogRead = screen::kLogReadFailed;
const std::string& kUpdateFailed = screen::kSettingsUpdateFailed;
const std::string& kReportTitle = screen::kReportTitle;

// Ignored lines before the markers put the markers past several buffers.
std::string padding(std::size_t size) {
  std::string text;
  for (int i = 0; text.size() < size; ++i) text += "; padding line " + std::to_string(10000 + i) + "\r\n";
  return text;
}

// The markers add 32 bytes to the padding, so the head is 4036 bytes long. It must stay defined
// before kSettings, which is built from it during initialization.
const std::string kSettingsHead = padding(4000) + "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n";
const std::string kSettings = kSettingsHead + "96/03/04 23:10:00\r\n*b\r\n96/03/03 22:00:00\r\n*z\r\n";
// The filler passes 5000 bytes, so each log_read offset below fails before the two closing lines.
// The first of those repeats the date under `*a`; the second carries a later one.
const std::string kLog = [] {
  std::string log;
  while (log.size() < 5000) log += sjis(u8"ＳＹＳＯＰ：本日のお知らせはありません。\r\n");
  return log + sjis(u8"前回LOG OUT 96/03/04 23:10:00\r\n        LOG OUT －－－ 96/03/05 21:00:00\r\n");
}();

enum class Where { settings_read, log_read, update_read, update_write, update_close };

struct FaultCase {
  const char* name;
  Where where;
  std::size_t offset;  // for reads: counted from the file's start; for writes: from the end of the `*a` line
};
// GoogleTest prints parameters through this operator; without it a failing case would show as raw
// bytes. It has to share FaultCase's namespace to be found.
std::ostream& operator<<(std::ostream& os, const FaultCase& c) { return os << c.name; }

class FaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultTest, EndsWithTheStagesMessageAndStatusAndKeepsTheSettings) {
  const FaultCase& c = GetParam();
  Harness h;
  h.files.add_file("VELDOR.DEF", kSettings);
  h.files.add_file("LOG/NF0305.LOG", kLog);
  std::string message;
  int status = 0;
  bool report = true;
  switch (c.where) {
    case Where::settings_read:
      h.files.fail_read_at("VELDOR.DEF", c.offset);
      message = kSettingsRead, status = 1, report = false;
      break;
    case Where::log_read:
      h.files.fail_read_at("LOG/NF0305.LOG", c.offset);
      message = kLogRead, status = 1, report = false;
      break;
    case Where::update_read:
      // One open is let through first, so the initial read of the settings succeeds and the report
      // appears before the failure.
      h.files.fail_read_at("VELDOR.DEF", c.offset, /*after_opens=*/1);
      message = kSettingsRead, status = 3;  // the report was shown, the record did not move
      break;
    case Where::update_write:
      // The offset counts from the end of the head: 7 puts the failure at byte 4043, inside the
      // 19-byte date line after `*a`.
      h.files.fail_write_at("VELDOR.DEF", kSettingsHead.size() + c.offset);
      message = kUpdateFailed, status = 3;
      break;
    case Where::update_close:
      h.files.fail_close("VELDOR.DEF");
      message = kUpdateFailed, status = 3;
      break;
  }
  EXPECT_EQ(h.run(), status);
  const std::string& out = h.files.output();
  const std::string ending = message + kPauseMark;
  // Stops the test here on short output, since the unsigned subtraction below would wrap and
  // substr would throw.
  ASSERT_GE(out.size(), ending.size());
  EXPECT_EQ(out.substr(out.size() - ending.size()), ending);
  EXPECT_EQ(out.find(kReportTitle) != std::string::npos, report);
  // A shown report has its own pause, and the closing message adds another.
  EXPECT_EQ(h.pause.count, report ? 2 : 1);
  const std::string& after = h.files.contents("VELDOR.DEF");
  EXPECT_EQ(after.substr(0, kSettingsHead.size()), kSettingsHead) << "the lines up to *a stay intact";
  // A failed write may leave changed bytes after `*a`, but the file must not have been truncated
  // first.
  EXPECT_GE(after.size(), kSettings.size()) << "never shortened";
  // Read failures come before anything is written, so there the whole file must match.
  if (c.where != Where::update_write && c.where != Where::update_close) {
    EXPECT_EQ(after, kSettings);
  }
  EXPECT_EQ(h.files.open_handles(), 0);
}

// The case names become test name suffixes, so they must be unique and free of spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, FaultTest,
    testing::Values(FaultCase{"SettingsReadInFirstBuffer", Where::settings_read, 500},
                    FaultCase{"SettingsReadAtBufferBoundary", Where::settings_read, 1024},
                    FaultCase{"SettingsReadAfterSeveralBuffers", Where::settings_read, 3500},
                    FaultCase{"LogReadInFirstBuffer", Where::log_read, 10},
                    FaultCase{"LogReadAtBufferBoundary", Where::log_read, 2048},
                    FaultCase{"LogReadAfterSeveralBuffers", Where::log_read, 4500},
                    FaultCase{"UpdateReadInFirstBuffer", Where::update_read, 700},
                    FaultCase{"UpdateReadAtBufferBoundary", Where::update_read, 3072},
                    FaultCase{"UpdateReadAfterSeveralBuffers", Where::update_read, 3900},
                    FaultCase{"UpdateWriteOnFirstByte", Where::update_write, 0},
                    FaultCase{"UpdateShortWrite", Where::update_write, 7},
                    FaultCase{"UpdateFailsAtClose", Where::update_close, 0}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

}  // namespace
