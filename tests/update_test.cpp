#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "check/settings.h"
#include "harness.h"
#include "screen_texts.h"

using check::Result;

namespace {

const std::string kHead = "*d\r\nA:\\LOG\\\r\n*h\r\nLG\r\n*w\r\n.LOG\r\n*a\r\n";

// A stage that has read the settings file, as a run has by the update.
struct Updating {
  explicit Updating(const std::string& file, bool read_only = false) {
    stage.files.add_file("VELDOR.DEF", file, read_only);
    read = check::read_settings(stage.services, "VELDOR.DEF", settings);
    stage.files.clear_output();
    stage.files.clear_errors();  // the reading's notes of a file without *d, *h or *w
  }
  // Without a place, unless one is given.
  Result update(const std::string& logout, const check::Place& place = {}) {
    check::Closing closing{check::Stamp(logout.c_str()), place};
    const Result result = check::update_settings(stage.services, "VELDOR.DEF", settings, closing);
    stage.diagnostics.release();
    return result;
  }
  const std::string& file() const { return stage.files.contents("VELDOR.DEF"); }
  Stage stage;
  check::Settings settings;
  Result read;
};

struct UpdateCase {
  const char* name;
  std::string file;
  std::string closing;
  std::string after;
};
std::ostream& operator<<(std::ostream& os, const UpdateCase& c) { return os << c.name; }

class UpdateTest : public testing::TestWithParam<UpdateCase> {};

TEST_P(UpdateTest, RewritesTheTailAfterTheFirstStampMarker) {
  const UpdateCase& c = GetParam();
  Updating u(c.file);
  ASSERT_EQ(u.read, Result::ok);
  EXPECT_EQ(u.update(c.closing), Result::ok);
  EXPECT_EQ(u.file(), c.after);
  EXPECT_EQ(u.stage.files.output(), "");
  EXPECT_EQ(u.stage.files.errors(), "");
  EXPECT_EQ(u.stage.files.open_handles(), 0);
  EXPECT_FALSE(u.stage.files.locked("VELDOR.DEF")) << "the lock goes with the close";
}

const std::string k39 = "*a comment that runs past the 39 bytes of a piece";

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateTest,
    testing::Values(
        UpdateCase{"FirstRun", kHead + "\r\n*z\r\n", "96/03/05 21:00:00\n", kHead + "96/03/05 21:00:00\r\n*b\r\n\r\n*z\r\n"},
        UpdateCase{"ShorterTailLeavesOldBytesAfterEndMarker",
                   kHead + "96/03/04 23:59:59\r\n*b\r\n96/03/03 23:00:00\r\n*z\r\n", "X\n",
                   kHead + "X\r\n*b\r\n96/03/04 23:59:59\r\n*z\r\n" + "3 23:00:00\r\n*z\r\n"},
        UpdateCase{"FirstOfTwoStampMarkers", "*a\r\nfirst\r\n*a\r\nsecond\r\n*z\r\n", "T\n",
                   "*a\r\nT\r\n*b\r\nsecond\r\n*z\r\n*z\r\n"},
        // The tail ends its lines as the *a line does.
        UpdateCase{"LfOnlyFileKeepsLf", "*a\n\n*z\n", "T\n", "*a\nT\n*b\n\n*z\n"},
        UpdateCase{"LfStampMarkerInACrLfFileGetsLf", "*d\r\nD/\r\n*a\nR\r\n*z\r\n", "T\n",
                   "*d\r\nD/\r\n*a\nT\n*b\nR\n*z\n"},
        UpdateCase{"StampMarkerOnTheFirstLineWithLf", "*a\nR\n*z\n", "T\n", "*a\nT\n*b\nR\n*z\n"},
        // A 22-byte closing stamp has no LF; it still ends its own line.
        UpdateCase{"FullLengthClosingStampIsAWholeLine", kHead + "\r\n*z\r\n", std::string(22, '9'),
                   kHead + std::string(22, '9') + "\r\n*b\r\n\r\n*z\r\n"},
        // The marker line comes in pieces: the tail follows the piece, which
        // the next run reads as the marker again, the stamp as its value.
        UpdateCase{"StampMarkerLineInPieces", k39 + "\r\nR\r\n*z\r\n", "T\n",
                   k39.substr(0, 39) + "T\r\n*b\r\n" + k39.substr(39) + "\r\n*z\r\n"},
        UpdateCase{"StampMarkerLineInPiecesWithLf", k39 + "\nR\n*z\n", "T\n",
                   k39.substr(0, 39) + "T\n*b\n" + k39.substr(39) + "\n*z\n"},
        UpdateCase{"ZeroByteInTheStampMarkerLine", std::string("*a\0note\r\nR\r\n*z\r\n", 15), "T\n",
                   std::string("*a\0note\r\nT\r\n*b\r\nR\r\n*z\r\n", 23)}),
    [](const testing::TestParamInfo<UpdateCase>& info) { return info.param.name; });

TEST(Update, DayWithoutLogoutLeavesTheFileUntouched) {
  const std::string file = kHead + "96/03/04 23:59:59\r\n*z\r\n";
  for (const std::string& closing : {std::string(""), std::string("\n")}) {
    Updating u(file);
    EXPECT_EQ(u.update(closing), Result::ok);
    EXPECT_EQ(u.file(), file);
    EXPECT_EQ(u.stage.files.open_count("VELDOR.DEF"), 1) << "not even opened for the update";
  }
}

const std::string kFile = kHead + "96/03/04 23:59:59\r\n*b\r\n\r\n*z\r\n";

TEST(UpdateFailure, MissingOrReadOnlyFileFailsToOpen) {
  Updating missing(kFile);
  missing.stage.files.remove_file("VELDOR.DEF");
  EXPECT_EQ(missing.update("T\n"), Result::open_failed);
  EXPECT_EQ(missing.stage.files.output(), screen::kSettingsOpenFailed);
  EXPECT_EQ(missing.stage.files.errors(), "veldor: VELDOR.DEF: No such file or directory\n");
  Updating read_only(kFile, /*read_only=*/true);
  EXPECT_EQ(read_only.update("T\n"), Result::open_failed);
  EXPECT_EQ(read_only.stage.files.output(), screen::kSettingsOpenFailed);
  EXPECT_EQ(read_only.file(), kFile);
}

TEST(UpdateFailure, NoStampMarkerLeavesTheFileAsItWas) {
  const std::string file = "*d\r\nX\r\n*z\r\n*A\r\n";
  Updating u(file);
  EXPECT_EQ(u.update("T\n"), Result::read_failed);
  EXPECT_EQ(u.stage.files.output(), screen::kSettingsReadFailed);
  EXPECT_EQ(u.stage.files.errors(), "veldor: VELDOR.DEF: no *a line to record the logout after\n");
  EXPECT_EQ(u.file(), file);
}

// Each of these refuses the update after the report: the update-failed
// message, -3, a line on standard error, and the file as it was.
struct RefusalCase {
  const char* name;
  std::string file;
  void (*arrange)(Updating&);
  std::string error;
};
std::ostream& operator<<(std::ostream& os, const RefusalCase& c) { return os << c.name; }

class RefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, LeavesTheFileAsItWas) {
  const RefusalCase& c = GetParam();
  Updating u(c.file);
  ASSERT_EQ(u.read, Result::ok);
  c.arrange(u);
  const std::string before = u.file();
  EXPECT_EQ(u.update("96/03/05 21:00:00\n"), Result::write_failed);
  EXPECT_EQ(u.stage.files.output(), screen::kSettingsUpdateFailed);
  EXPECT_EQ(u.stage.files.errors(), "veldor: VELDOR.DEF: " + c.error + "\n");
  EXPECT_EQ(u.file(), before);
  EXPECT_EQ(u.stage.files.open_handles(), 0);
}

// A dry run's look: the same message and result as the update's for each
// refusal that the file's form or its mode makes, and nothing for a file
// that the update would write; never a byte written.
TEST(DryRunUpdate, RefusesAsTheUpdateWould) {
  struct Case {
    const char* name;
    std::string file;
    bool read_only;
  };
  const Case cases[] = {
      {"Writable", kFile, false},
      {"SettingsAfterTheStampMarker", "*a\r\nR\r\n*d\r\nLOG/\r\n*z\r\n", false},
      {"StampMarkerAfterTheEnd", "*d\r\nLOG/\r\n*z\r\n*a\r\n\r\n", false},
      {"NoStampMarker", "*d\r\nLOG/\r\n*z\r\n", false},
      {"ReadOnly", kFile, true},
  };
  for (const Case& c : cases) {
    Updating real(c.file, c.read_only);
    const Result updated = real.update("96/03/05 21:00:00\n");
    Updating dry(c.file, c.read_only);
    const check::Closing closing{check::Stamp("96/03/05 21:00:00"), {}};
    const Result checked = check::check_update(dry.stage.services, "VELDOR.DEF", dry.settings, closing);
    dry.stage.diagnostics.release();
    EXPECT_EQ(checked, updated) << c.name;
    EXPECT_EQ(dry.stage.files.errors(), real.stage.files.errors()) << c.name;
    EXPECT_EQ(dry.stage.files.output(), real.stage.files.output()) << c.name;
    EXPECT_EQ(dry.file(), c.file) << c.name;
    EXPECT_EQ(dry.stage.files.open_handles(), 0) << c.name;
  }
}

// The other run that recorded its logout while this one waited.
void another_run_recorded(Updating& u) {
  u.stage.files.add_file("VELDOR.DEF", kHead + "96/03/05 22:00:00\r\n*b\r\n96/03/04 23:59:59\r\n*z\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    testing::Values(
        RefusalCase{"SettingsPlacedAfterTheStampMarker", "*a\r\nR\r\n*d\r\nLOG/\r\n*h\r\nNF\r\n*z\r\n", [](Updating&) {},
                    "*d, *h, *w or *l stands after *a and would be lost; move *a, *b and *z below them (VELDOR.DEF left "
                    "as it was)"},
        // Written there, the record would be read by no run.
        RefusalCase{"StampMarkerAfterTheEnd", "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*z\r\n*a\r\n\r\n",
                    [](Updating&) {},
                    "the *a line stands after *z, where no run reads it; move *a and its value above *z (VELDOR.DEF "
                    "left as it was)"},
        RefusalCase{"AnotherRunRecordedMeanwhile", kFile, another_run_recorded,
                    "changed by another run since this one read it; VELDOR.DEF left as it was"},
        RefusalCase{"AnotherRunHoldsTheLock", kFile, [](Updating& u) { u.stage.files.fail_lock("VELDOR.DEF"); },
                    "locked by another run; VELDOR.DEF left as it was"},
        RefusalCase{"NoRoomForTheGrowth", kHead + "\r\n*z\r\n",
                    [](Updating& u) { u.stage.files.fail_reserve("VELDOR.DEF"); },
                    "injected failure; VELDOR.DEF left as it was"},
        RefusalCase{"SyncFails", kFile, [](Updating& u) { u.stage.files.fail_sync("VELDOR.DEF", 1); },
                    "injected failure; VELDOR.DEF left as it was"},
        RefusalCase{"DiskFullAtTheOldEnd", kHead + "\r\n*z\r\n",
                    [](Updating& u) { u.stage.files.limit_file_size(kHead.size() + 10); },
                    "injected failure; VELDOR.DEF left as it was"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// A write that fails at any byte of the tail, once: the bytes that it
// overwrote and the old length are put back.
TEST(UpdateFailure, WriteFailureAtAnyBytePutsTheFileBack) {
  struct Case {
    std::string file;
    std::string recorded;  // its `*a` value
  };
  for (const Case& c : {Case{kFile, "96/03/04 23:59:59"}, Case{kHead + "\r\n*z\r\n", ""},
                        Case{kHead + "1\r\n*b\r\n2\r\n*z\r\n" + std::string(80, 'o'), "1"}}) {
    const std::string tail = "96/03/05 21:00:00\r\n*b\r\n" + c.recorded + "\r\n*z\r\n";
    for (std::size_t at = kHead.size(); at < kHead.size() + tail.size(); ++at) {
      Updating u(c.file);
      u.stage.files.fail_write_at("VELDOR.DEF", at, /*times=*/1);
      EXPECT_EQ(u.update("96/03/05 21:00:00\n"), Result::write_failed) << at;
      EXPECT_EQ(u.file(), c.file) << "failing at " << at;
      EXPECT_EQ(u.stage.files.output(), screen::kSettingsUpdateFailed);
    }
  }
}

TEST(UpdateFailure, FailedCloseIsAFailedWrite) {
  Updating u(kFile);
  u.stage.files.fail_close("VELDOR.DEF");
  EXPECT_EQ(u.update("T\n"), Result::write_failed);
  EXPECT_EQ(u.stage.files.output(), screen::kSettingsUpdateFailed);
}

}  // namespace

namespace {

// The place goes after `*b`'s value, where readers that do not know `*p`
// pass over it: `*p` is no marker of theirs, and the value holds no '*'.
TEST(Update, WritesThePlaceAfterTheReplacedStamp) {
  Updating u(kHead + "96/03/04 23:10:00\r\n*z\r\n");
  ASSERT_EQ(u.read, Result::ok);
  check::Place place = make_place({1996, 3, 5}, 120, 0xabcu, "/work/A:\\LOG\\LG0305.LOG");
  EXPECT_EQ(u.update("96/03/05 21:00:00", place), Result::ok);
  EXPECT_EQ(u.file(), kHead +
                          "96/03/05 21:00:00\r\n*b\r\n96/03/04 23:10:00\r\n*p\r\n1996/03/05 120 0000000000000abc "
                          "/work/A:\\LOG\\LG0305.LOG\r\n*z\r\n");

  Updating starred(kHead + "96/03/04 23:10:00\r\n*z\r\n");
  place = make_place({1996, 3, 5}, 120, 0xabcu, "/work/*/LG0305.LOG");
  EXPECT_EQ(starred.update("96/03/05 21:00:00", place), Result::ok);
  EXPECT_EQ(starred.file(), kHead + "96/03/05 21:00:00\r\n*b\r\n96/03/04 23:10:00\r\n*z\r\n") << "no place at all";
}

}  // namespace

namespace {

// VELDOR.DEF read by the rules of the versions before the place: lines in
// 39-byte pieces, CRs dropped, 0x1A the end; the markers `*d`, `*h`, `*w`,
// `*a` and `*z` tested in that order, each marker's value the current line
// for the ones after it.  Gives the log's name for 0305 and the record.
struct OldReading {
  std::string log_name;
  std::string record;
  bool complete = false;
};
OldReading read_as_before(const std::string& file) {
  std::vector<std::string> pieces;
  std::string piece;
  for (const char c : file) {
    if (c == '\x1A') break;
    if (c == '\r') continue;
    piece += c;
    if (c == '\n' || piece.size() == 39) pieces.push_back(piece), piece.clear();
  }
  if (!piece.empty()) pieces.push_back(piece);
  auto cut = [](std::string text) { return text.substr(0, text.find('\n')); };
  std::string d, h, w, a;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    std::string line = pieces[i];
    for (const auto& [letter, value] : {std::pair{'d', &d}, std::pair{'h', &h}, std::pair{'w', &w}, std::pair{'a', &a}}) {
      if (line[0] != '*' || line[1] != letter) continue;
      if (++i >= pieces.size()) return {};
      line = pieces[i];
      *value = line;
    }
    if (line[0] == '*' && line[1] == 'z') return {cut(d) + cut(h) + "0305" + cut(w), cut(a), true};
  }
  return {};
}

TEST(Update, OlderVersionsReadTheSameRecordAndLogName) {
  for (const std::string& directory : {std::string("A:\\LOG\\"), std::string(38, 'd')}) {
    const std::string head = "*d\r\n" + directory + "\r\n*h\r\nLG\r\n*w\r\n.LOG\r\n*a\r\n";
    Updating u(head + "96/03/04 23:10:00\r\n*b\r\n96/03/03 22:00:00\r\n*z\r\n");
    ASSERT_EQ(u.read, Result::ok);
    const check::Place place = make_place({1996, 3, 5}, 4711, 0x0123456789abcdefu, "/home/me/" + directory + "LG0305.LOG");
    ASSERT_EQ(u.update("96/03/05 21:00:00", place), Result::ok);
    ASSERT_NE(u.file().find("*p\r\n"), std::string::npos);
    const OldReading old = read_as_before(u.file());
    ASSERT_TRUE(old.complete) << u.file();
    EXPECT_EQ(old.record, "96/03/05 21:00:00");
    EXPECT_EQ(old.log_name, directory + "LG0305.LOG");
  }
}

}  // namespace
