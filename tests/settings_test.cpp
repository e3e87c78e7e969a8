#include "check/settings.h"
#include "check/log_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "harness.h"
#include "screen_texts.h"

using check::Result;

namespace {

const std::string& kOpenFailed = screen::kSettingsOpenFailed;
const std::string& kReadFailedOneLine = screen::kSettingsReadFailed;
// This form appears when the text ends after a marker whose value is still due, as in
// MarkerOnLastLine. The one-line form appears when the text ends where a marker could have come,
// as in EndsBeforeEndMarker.
const std::string& kReadFailedTwoLines = screen::kSettingsReadFailedTwoLines;
const std::string& kTooLong = screen::kSettingsValueTooLong;

struct SettingsCase {
  const char* name;
  std::string file;
  Result result;
  std::string log_path;  // on success
  std::string recorded;  // on success
  std::string output;    // on failure
};
// Without it GoogleTest would print the parameter as raw bytes in its messages.
std::ostream& operator<<(std::ostream& os, const SettingsCase& c) { return os << c.name; }

class ReadSettingsTest : public testing::TestWithParam<SettingsCase> {};

TEST_P(ReadSettingsTest, ReadsMarkersInTheirFixedOrder) {
  const SettingsCase& c = GetParam();
  Stage stage;
  stage.files.add_file("VELDOR.DEF", c.file);
  check::Settings settings;
  EXPECT_EQ(check::read_settings(stage.services, "VELDOR.DEF", settings), c.result);
  if (c.result == Result::ok) {
    char log_path[check::kPathSize];
    ASSERT_TRUE(check::compose_log_name(settings, {1996, 3, 5}, log_path));
    EXPECT_EQ(std::string(log_path), c.log_path);
    EXPECT_EQ(std::string(settings.record.text()), c.recorded);
    EXPECT_EQ(stage.files.output(), "");
  } else {
    EXPECT_EQ(stage.files.output(), c.output);
  }
  EXPECT_EQ(stage.files.contents("VELDOR.DEF"), c.file) << "the reader never writes";
}

// The empty line after *a is its value: a file in which no logout has been recorded yet.
const std::string kExample = "*d\r\nA:\\LOG\\\r\n*h\r\nLG\r\n*w\r\n.LOG\r\n*a\r\n\r\n*z\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadSettingsTest,
    testing::Values(
        SettingsCase{"Example", kExample, Result::ok, "A:\\LOG\\LG0305.LOG", "", ""},
        SettingsCase{"LfOnly", "*d\nA:\\LOG\\\n*h\nLG\n*w\n.LOG\n*a\n\n*z\n", Result::ok, "A:\\LOG\\LG0305.LOG", "",
                     ""},
        SettingsCase{"SectionsInAnyOrderWithOtherLines",
                     "comment\r\n*w\r\n.TXT\r\n*a\r\n96/03/04 "
                     "23:59:59\r\n*h\r\nNF\r\n*d\r\nlogs/\r\n*b\r\nold\r\n*z\r\n*d\r\nnot/\r\n",
                     Result::ok, "logs/NF0305.TXT", "96/03/04 23:59:59", ""},
        SettingsCase{"OnlyEndMarker", "*z\r\n", Result::ok, "0305", "", ""},
        SettingsCase{"RestOfMarkerLineDoesNotCount", "*dir\r\nD/\r\n*zz\r\n", Result::ok, "D/0305", "", ""},
        SettingsCase{"UpperCaseAndBlankSeparatedAreNoMarkers", "*D\r\nX/\r\n* d\r\nY/\r\n*z\r\n", Result::ok, "0305",
                     "", ""},
        SettingsCase{"LaterValueWins", "*a\r\nfirst\r\n*h\r\nA\r\n*a\r\nsecond\r\n*h\r\nB\r\n*z\r\n", Result::ok,
                     "B0305", "second", ""},
        SettingsCase{"ValueActsAsLaterMarker", "*d\r\n*z\r\n*h\r\nnever\r\n", Result::ok, "*z0305", "", ""},
        SettingsCase{"ValueActsAsNextMarkerInSamePass", "*d\r\n*h\r\nHD\r\n*z\r\n", Result::ok, "*hHD0305", "", ""},
        SettingsCase{"LongLineComesInPieces", std::string(39, 'x') + "*z\r\n", Result::ok, "0305", "", ""},
        SettingsCase{"ValueWithoutLfOnLastLine", "*a\r\nstamp\r\n*z", Result::ok, "0305", "stamp", ""},
        SettingsCase{"LongestValues",
                     "*d\r\n" + std::string(19, 'd') + "\r\n*h\r\n12345678\r\n*w\r\n.1234567\r\n*a\r\n" +
                         std::string(24, 'a') + "\r\n*z\r\n",
                     Result::ok, std::string(19, 'd') + "12345678" + "0305" + ".1234567", std::string(24, 'a'), ""},
        SettingsCase{"EmptyFile", "", Result::read_failed, "", "", kReadFailedOneLine},
        SettingsCase{"EndsBeforeEndMarker", "*d\r\nA:\\\r\n", Result::read_failed, "", "", kReadFailedOneLine},
        SettingsCase{"EndOfTextByteBeforeEndMarker", "*d\r\nA:\\\r\n\x1A*z\r\n", Result::read_failed, "", "",
                     kReadFailedOneLine},
        SettingsCase{"MarkerOnLastLine", "*h\r\nLG\r\n*a", Result::read_failed, "", "", kReadFailedTwoLines},
        SettingsCase{"HeadTooLong", "*h\r\n123456789\r\n*z\r\n", Result::rejected, "", "", kTooLong},
        SettingsCase{"TailTooLong", "*w\r\n.12345678\r\n*z\r\n", Result::rejected, "", "", kTooLong},
        SettingsCase{"StampTooLong", "*a\r\n" + std::string(25, 'a') + "\r\n*z\r\n", Result::rejected, "", "",
                     kTooLong},
        SettingsCase{"PieceOfLongValueTooLong", "*h\r\n" + std::string(45, 'h') + "\r\n*z\r\n", Result::rejected, "",
                     "", kTooLong},
        // Each value keeps its limit; the name they make may be longer.
        SettingsCase{"LongestNameOfLongestValues",
                     "*d\r\n" + std::string(38, 'd') + "\r\n*h\r\n12345678\r\n*w\r\n.1234567\r\n*z\r\n", Result::ok,
                     std::string(38, 'd') + "123456780305.1234567", "", ""},
        // A directory is a whole line, as long as a path may be.
        SettingsCase{"LongDirectory", "*d\r\n" + std::string(200, 'd') + "\r\n*h\r\nNF\r\n*z\r\n", Result::ok,
                     std::string(200, 'd') + "NF0305", "", ""},
        SettingsCase{"DirectoryTooLong", "*d\r\n" + std::string(check::kPathSize, 'd') + "\r\n*z\r\n", Result::rejected,
                     "", "", kTooLong},
        SettingsCase{"DirectoryTooLongForTheLogsName",
                     "*d\r\n" + std::string(check::kPathSize - 1, 'd') + "\r\n*h\r\nNF\r\n*z\r\n", Result::rejected, "",
                     "", kTooLong},
        // The place: a whole line of any length; one that does not parse
        // is none, and one too long to hold is none either.
        SettingsCase{"PlaceOfAnyLengthIsPassedOver", "*p\r\n" + std::string(3 * check::kPathSize, 'p') + "\r\n*z\r\n",
                     Result::ok, "0305", "", ""}),
    [](const testing::TestParamInfo<SettingsCase>& info) { return info.param.name; });

TEST(ReadSettings, MissingFileFailsToOpen) {
  Stage stage;
  check::Settings settings;
  EXPECT_EQ(check::read_settings(stage.services, "VELDOR.DEF", settings), Result::open_failed);
  EXPECT_EQ(stage.files.output(), kOpenFailed);
}

TEST(ReadSettings, ReadFailureGivesTheReadMessage) {
  Stage stage;
  stage.files.add_file("VELDOR.DEF", kExample);
  stage.files.fail_read_at("VELDOR.DEF", 10);  // inside the *d value
  check::Settings settings;
  EXPECT_EQ(check::read_settings(stage.services, "VELDOR.DEF", settings), Result::read_failed);
  // The value line comes as a piece, the read after it fails at the top.
  EXPECT_EQ(stage.files.output(), kReadFailedOneLine);
}

TEST(ReadSettings, ClosesTheFileOnSuccess) {
  Stage stage;
  stage.files.add_file("VELDOR.DEF", kExample);
  check::Settings settings;
  ASSERT_EQ(check::read_settings(stage.services, "VELDOR.DEF", settings), Result::ok);
  EXPECT_EQ(stage.files.open_handles(), 0);
}

}  // namespace

namespace {

// What read_settings keeps for the update: where `*d`, `*h`, `*w` stand,
// and a print of the text that changes with it.
struct Kept {
  // True when at least one of *d, *h and *w stands below an *a line and above *z.
  bool after_stamp;
  std::uint64_t print;
};

Kept read(const std::string& file) {
  Stage stage;
  stage.files.add_file("VELDOR.DEF", file);
  check::Settings settings;
  EXPECT_EQ(check::read_settings(stage.services, "VELDOR.DEF", settings), Result::ok) << file;
  return {settings.names_after_record, settings.print};
}

TEST(ReadSettings, NotesNamePartsThatStandAfterTheStampMarker) {
  EXPECT_FALSE(read(kExample).after_stamp);
  EXPECT_TRUE(read("*a\r\n\r\n*d\r\nA:\\\r\n*z\r\n").after_stamp);
  // One part below *a is enough: *d comes before it here and only *w after.
  EXPECT_TRUE(read("*d\r\nA\r\n*a\r\nR\r\n*w\r\n.X\r\n*z\r\n").after_stamp);
  // After `*z` nothing counts.
  EXPECT_FALSE(read("*a\r\n\r\n*z\r\n*d\r\nX\r\n").after_stamp);
}

TEST(ReadSettings, PrintChangesWithTheTextUpToTheEndMarker) {
  // The print covers the text through *z without its CRs. Lines added below the end marker leave
  // it alone, while a new stamp value or one more empty line above it must change it.
  const std::uint64_t print = read(kExample).print;
  EXPECT_EQ(read(kExample + "after the end\r\n").print, print);
  EXPECT_EQ(read("*d\nA:\\LOG\\\n*h\nLG\n*w\n.LOG\n*a\n\n*z\n").print, print) << "CRs are no text";
  EXPECT_NE(read("*d\r\nA:\\LOG\\\r\n*h\r\nLG\r\n*w\r\n.LOG\r\n*a\r\nT\r\n*z\r\n").print, print);
  EXPECT_NE(read("*d\r\nA:\\LOG\\\r\n*h\r\nLG\r\n*w\r\n.LOG\r\n*a\r\n\r\n\r\n*z\r\n").print, print);
}

TEST(ReadSettings, FailuresNameTheFileOnStandardError) {
  struct Case {
    std::string file;  // empty: none
    std::string error;
  };
  for (const Case& c : {Case{"", "veldor: conf/VELDOR.DEF: No such file or directory\n"},
                        Case{"*d\r\nA\r\n", "veldor: conf/VELDOR.DEF: ends before its *z line\n"},
                        Case{"*d\rA\r*z\r", "veldor: conf/VELDOR.DEF: ends before its *z line: its lines end in CR "
                                             "alone, and VELDOR.DEF's lines end in CR LF or LF\n"},
                        Case{"*h\r\n123456789\r\n*z\r\n", "veldor: conf/VELDOR.DEF: the *h value is longer than 8 bytes\n"}}) {
    Stage stage;
    if (!c.file.empty()) stage.files.add_file("conf/VELDOR.DEF", c.file);
    check::Settings settings;
    EXPECT_NE(check::read_settings(stage.services, "conf/VELDOR.DEF", settings), Result::ok);
    stage.diagnostics.release();
    EXPECT_EQ(stage.files.errors(), c.error);
  }
}

}  // namespace

namespace {

TEST(ReadSettings, TakesThePlaceThatTheLastRunWrote) {
  Stage stage;
  stage.files.add_file("VELDOR.DEF",
                       "*a\r\nR\r\n*b\r\nQ\r\n*p\r\n2026/12/19 812 0123456789abcdef /home/me/logs/NF1219.LOG\r\n*z\r\n");
  check::Settings settings;
  ASSERT_EQ(check::read_settings(stage.services, "VELDOR.DEF", settings), Result::ok);
  ASSERT_TRUE(settings.place.set);
  EXPECT_EQ(settings.place.date.year, 2026);
  EXPECT_EQ(settings.place.date.day, 19);
  EXPECT_EQ(settings.place.offset, 812);
  EXPECT_EQ(settings.place.fingerprint, 0x0123456789abcdefu);
  EXPECT_STREQ(settings.place.log_path, "/home/me/logs/NF1219.LOG");
}

TEST(Place, ReadsWhatItWritesAndRefusesTheRest) {
  // The fingerprint is padded, so 0xfeed is written as 000000000000feed. The path comes last and
  // runs to the end of the value, which lets /a b/LG0102.LOG keep its blank.
  check::Place place = make_place({2027, 1, 2}, 4096, 0xfeedu, "/a b/LG0102.LOG");
  char value[check::kPlaceValueSize];
  ASSERT_TRUE(check::format_place(place, value));
  EXPECT_STREQ(value, "2027/01/02 4096 000000000000feed /a b/LG0102.LOG");
  check::Place back;
  ASSERT_TRUE(check::parse_place(value, back));
  EXPECT_EQ(back.offset, 4096);
  EXPECT_EQ(back.fingerprint, 0xfeedu);
  EXPECT_STREQ(back.log_path, "/a b/LG0102.LOG");

  // A path with such a byte would break the settings file on the next reading: CR LF followed by
  // *z would end the sections early, and 0x1A ends the text, as EndOfTextByteBeforeEndMarker
  // shows. The star is refused in the middle of a path as well as at its start.
  for (const char* path : {"/logs*/LG0102.LOG", "/logs\x1A/LG0102.LOG", "/logs\r\n*z/LG0102.LOG"}) {
    place = make_place({2027, 1, 2}, 4096, 0xfeedu, path);
    EXPECT_FALSE(check::format_place(place, value)) << "a marker, a line end or the text's end: " << path;
  }
  // In turn: nothing at all, no path, a 13th month, a negative offset, upper-case hex digits, and
  // a star in the path. The parser refuses the star just as the writer does, so a value edited by
  // hand meets the same rule.
  for (const char* bad : {"", "2027/01/02 4096 000000000000feed", "2027/13/02 1 000000000000feed /x",
                          "2027/01/02 -1 000000000000feed /x", "2027/01/02 1 000000000000FEED /x",
                          "2027/01/02 1 000000000000feed /x*"}) {
    EXPECT_FALSE(check::parse_place(bad, back)) << bad;
  }
}

}  // namespace

namespace {

// Slips that drop a setting are told as notes, the reading itself as it
// was: a marker in upper case or unknown, a value on its marker's line (at
// most three, then a count), a missing *d, *h or *w with what the run
// uses instead; a UTF-8 byte-order mark at the very start is passed over.
TEST(SettingsSlips, AreToldAsNotes) {
  struct Case {
    const char* name;
    std::string file;
    Result result;
    std::string log_path;  // on success
    std::string errors;
  };
  const std::string note = "veldor: VELDOR.DEF: note: ";
  const std::string kNames = "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n";
  const Case cases[] = {
      {"NoSlip", kNames + "*a\r\n\r\n*z\r\n", Result::ok, "LOG/NF0305.LOG", ""},
      {"UpperCaseMarker", "*D\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n\r\n*z\r\n", Result::ok, "NF0305.LOG",
       note + "line 1: \"*D\" is no marker (markers are lower case): did you mean *d?\n" + note +
           "no *d line: the logs are looked for in the current folder\n"},
      {"UnknownMarker", kNames + "*q\r\n*a\r\n\r\n*z\r\n", Result::ok, "LOG/NF0305.LOG",
       note + "line 7: \"*q\" is no marker (the markers are *d, *h, *w, *l, *a, *z)\n"},
      // The next line is *d's value, and acts as *h too.
      {"ValueOnItsMarkersLine", "*d ~/logs/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n\r\n*z\r\n", Result::ok, "*hNF0305.LOG",
       note + "line 1: \"*d ~/logs/\": a value goes on the line after its marker; this line is *d alone\n"},
      {"MissingHead", "*d\r\nLOG/\r\n*w\r\n.LOG\r\n*a\r\n\r\n*z\r\n", Result::ok, "LOG/0305.LOG",
       note + "no *h line: the log's name begins with its date\n"},
      {"MissingAll", "*a\r\n\r\n*z\r\n", Result::ok, "0305",
       note + "no *d line: the logs are looked for in the current folder\n" + note +
           "no *h line: the log's name begins with its date\n" + note +
           "no *w line: the log's name ends with its date, with no extension\n"},
      {"ByteOrderMark", "\xEF\xBB\xBF" + kNames + "*a\r\n\r\n*z\r\n", Result::ok, "LOG/NF0305.LOG", ""},
      {"ByteOrderMarkOnlyAtTheStart", kNames + "\xEF\xBB\xBF*l\r\nH\r\n*a\r\n\r\n*z\r\n", Result::ok, "LOG/NF0305.LOG",
       ""},
      {"ThreeThenACount", kNames + "*A\r\n*Z\r\n*x\r\n*Y\r\n*H\r\n*a\r\n\r\n*z\r\n", Result::ok, "LOG/NF0305.LOG",
       note + "line 7: \"*A\" is no marker (markers are lower case): did you mean *a?\n" + note +
           "line 8: \"*Z\" is no marker (markers are lower case): did you mean *z?\n" + note +
           "line 9: \"*x\" is no marker (the markers are *d, *h, *w, *l, *a, *z)\n" + note +
           "2 more lines like these\n"},
      // A file that ends before *z because its *z is upper case says why.
      {"UpperCaseEnd", kNames + "*a\r\n\r\n*Z\r\n", Result::read_failed, "",
       "veldor: VELDOR.DEF: ends before its *z line\n" + note +
           "line 9: \"*Z\" is no marker (markers are lower case): did you mean *z?\n"},
      // Lines counted whole: a long line in pieces is one line.
      {"LongLineCountsOnce", kNames + std::string(50, 'x') + "\r\n*D\r\n*a\r\n\r\n*z\r\n", Result::ok, "LOG/NF0305.LOG",
       note + "line 8: \"*D\" is no marker (markers are lower case): did you mean *d?\n"},
      // After *z nothing is read, nor told.
      {"AfterTheEndNothingIsTold", kNames + "*a\r\n\r\n*z\r\n*D\r\n", Result::ok, "LOG/NF0305.LOG", ""},
  };
  for (const Case& c : cases) {
    Stage stage;
    stage.files.add_file("VELDOR.DEF", c.file);
    check::Settings settings;
    EXPECT_EQ(check::read_settings(stage.services, "VELDOR.DEF", settings), c.result) << c.name;
    if (c.result == Result::ok) {
      char log_path[check::kPathSize];
      ASSERT_TRUE(check::compose_log_name(settings, {1996, 3, 5}, log_path));
      EXPECT_EQ(std::string(log_path), c.log_path) << c.name;
    }
    EXPECT_EQ(stage.files.errors(), c.errors) << c.name;
  }
}

}  // namespace
