// The history of verdicts: a line a run, appended after the update, and
// the table that --history prints.
#include "check/history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "screen_texts.h"
#include "sjis.h"

namespace {

const std::string kHead = "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*l\r\nhist/VELDOR.HIS\r\n*a\r\n";
std::string login(const std::string& time) { return screen::kPrevious + time + "\r\n"; }
std::string logout(const std::string& time) { return screen::kLogout + time + "\r\n"; }

// Three days: OK, a warning, and nothing new (doubtful).
struct ThreeDays {
  Harness h;
  ThreeDays() {
    h.files.add_file("conf/VELDOR.DEF", kHead + "96/03/04 23:00:00\r\n*z\r\n");
    h.files.add_file("LOG/NF0305.LOG", login("96/03/04 23:00:00") + logout("96/03/05 21:00:00"));
  }
  void run_days() {
    statuses[0] = h.run("conf/");
    h.clock.date = {1996, 3, 6};
    h.files.add_file("LOG/NF0306.LOG", login("96/03/06 03:00:00") + logout("96/03/06 21:00:00"));
    statuses[1] = h.run("conf/");
    h.clock.date = {1996, 3, 7};
    statuses[2] = h.run("conf/");
  }
  int statuses[3] = {};
};

TEST(History, EachRunAddsOneLine) {
  ThreeDays days;
  days.run_days();
  EXPECT_EQ(days.h.files.contents("conf/hist/VELDOR.HIS"),
            "1996-03-05 21:30:00\tOK\t96/03/04 23:00:00\t96/03/04 23:00:00\tLOG/NF0305.LOG:1\t96/03/05 21:00:00\tmoved\t\n"
            "1996-03-06 21:30:00\twarning\t96/03/06 03:00:00\t96/03/05 21:00:00\tLOG/NF0306.LOG:1\t96/03/06 "
            "21:00:00\tmoved\tthe login line reports 96/03/06 03:00:00; expected 96/03/05 21:00:00\n"
            "1996-03-07 21:30:00\tdoubtful\t\t96/03/06 21:00:00\t-\t96/03/06 21:00:00\tkept\tno session since the last run\n");
}

// A history that names VELDOR.DEF itself gets no row: the settings file
// stays as the update left it, with or without a record to move.
TEST(History, NeverWritesIntoTheSettingsFile) {
  const std::string names = "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*l\r\n";
  const std::string log = login("96/03/04 23:00:00") + logout("96/03/05 21:00:00");
  struct Case {
    const char* name;
    std::string history, settings, after;
  };
  for (const Case& c : {
           Case{"relative, no *a", "VELDOR.DEF", names + "VELDOR.DEF\r\n*z\r\n", ""},
           Case{"relative, with *a", "VELDOR.DEF", names + "VELDOR.DEF\r\n*a\r\n96/03/04 23:00:00\r\n*z\r\n",
                names + "VELDOR.DEF\r\n*a\r\n96/03/05 21:00:00\r\n"},
       }) {
    Harness h;
    h.files.add_file("conf/VELDOR.DEF", c.settings);
    h.files.add_file("LOG/NF0305.LOG", log);
    h.run("conf/");
    const std::string after = h.files.contents("conf/VELDOR.DEF");
    if (c.after.empty()) {
      EXPECT_EQ(after, c.settings) << c.name;
    } else {
      EXPECT_EQ(after.substr(0, c.after.size()), c.after) << c.name;
      EXPECT_EQ(after.find("\tOK\t"), std::string::npos) << c.name;
    }
    EXPECT_NE(h.files.errors().find("the history (*l) names the settings file itself; no line added"),
              std::string::npos)
        << c.name << ": " << h.files.errors();
  }
}

// The first run's reason, which standard error tells as a note, is a
// reason like the others in its row.
TEST(History, TheFirstRunsReasonIsNoNote) {
  Harness h;
  h.files.add_file("conf/VELDOR.DEF", kHead + "\r\n*z\r\n");
  h.files.add_file("LOG/NF0305.LOG", login("96/03/04 23:00:00") + logout("96/03/05 21:00:00"));
  h.run("conf/");
  const std::string row = h.files.contents("conf/hist/VELDOR.HIS");
  EXPECT_NE(row.find("\tdoubtful\t"), std::string::npos) << row;
  EXPECT_NE(row.find("\tno logout recorded yet"), std::string::npos) << row;
  EXPECT_EQ(row.find("note:"), std::string::npos) << row;
}

// A log folder whose name holds a tab and a terminal's control sequence
// adds a row of its seven fields, the path shown as the times are.
TEST(History, ALogFolderOfControlBytesKeepsTheRow) {
  Harness h;
  const std::string folder = "L\t\x1B]0;owned\a/";
  h.files.add_file("conf/VELDOR.DEF", "*d\r\n" + folder + "\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*l\r\nhist/VELDOR.HIS\r\n*a\r\n"
                                          "96/03/04 23:00:00\r\n*z\r\n");
  h.files.add_file(folder + "NF0305.LOG", login("96/03/04 23:00:00") + logout("96/03/05 21:00:00"));
  EXPECT_EQ(h.run("conf/"), 0) << h.files.errors();
  EXPECT_EQ(h.files.contents("conf/hist/VELDOR.HIS"),
            "1996-03-05 21:30:00\tOK\t96/03/04 23:00:00\t96/03/04 23:00:00\tL^I^[]0;owned^G/NF0305.LOG:1\t"
            "96/03/05 21:00:00\tmoved\t\n");
}

// Another run recorded its logout while this one waited at its pause:
// this run's row gives the record that VELDOR.DEF holds, the other's.
TEST(History, ARunThatLostTheRecordToAnotherGivesTheOthers) {
  ThreeDays days;
  days.h.files.on_open("conf/VELDOR.DEF", 2, [](MemoryFileSystem& files) {
    files.add_file("conf/VELDOR.DEF", kHead + "96/03/05 22:00:00\r\n*b\r\n96/03/04 23:00:00\r\n*z\r\n");
  });
  EXPECT_EQ(days.h.run("conf/"), 3);
  EXPECT_EQ(days.h.files.contents("conf/hist/VELDOR.HIS"),
            "1996-03-05 21:30:00\tOK\t96/03/04 23:00:00\t96/03/04 23:00:00\tLOG/NF0305.LOG:1\t96/03/05 22:00:00\tkept\t\n");
}

// A history that cannot be written is a note: the verdict, the record
// and the status stay as they would be.
TEST(History, AFailureToAppendChangesNothingElse) {
  ThreeDays plain;
  plain.run_days();
  ThreeDays refused;
  refused.h.files.refuse_new_files();
  refused.run_days();
  EXPECT_FALSE(refused.h.files.exists("conf/hist/VELDOR.HIS"));
  EXPECT_EQ(refused.h.files.contents("conf/VELDOR.DEF"), plain.h.files.contents("conf/VELDOR.DEF"));
  for (int day = 0; day < 3; ++day) EXPECT_EQ(refused.statuses[day], plain.statuses[day]) << day;
  EXPECT_NE(refused.h.files.errors().find("conf/hist/VELDOR.HIS: injected failure; no line added to the history"),
            std::string::npos)
      << refused.h.files.errors();
}

// A row that the disk cuts short is taken back: the next row does not run
// into its part.
TEST(History, ARowCutShortIsTakenBack) {
  ThreeDays days;
  EXPECT_EQ(days.h.run("conf/"), 0);
  const std::string first = days.h.files.contents("conf/hist/VELDOR.HIS");
  days.h.files.limit_file_size(first.size() + 20);
  days.h.clock.date = {1996, 3, 6};
  days.h.files.add_file("LOG/NF0306.LOG", login("96/03/05 21:00:00") + logout("96/03/06 21:00:00"));
  days.h.run("conf/");
  EXPECT_EQ(days.h.files.contents("conf/hist/VELDOR.HIS"), first);
  EXPECT_NE(days.h.files.errors().find("conf/hist/VELDOR.HIS: injected failure; no line added to the history"),
            std::string::npos)
      << days.h.files.errors();
}

TEST(History, DryRunsAddNothing) {
  ThreeDays days;
  check::RunOptions dry;
  dry.directory = "conf/";
  dry.dry_run = true;
  EXPECT_EQ(days.h.run(dry), 0);
  EXPECT_FALSE(days.h.files.exists("conf/hist/VELDOR.HIS"));
}

check::RunOptions history_of(const char* directory) {
  check::RunOptions history;
  history.directory = directory;
  history.history = true;
  return history;
}

// Lines of the terminal's table, without their line ends.
std::vector<std::string> table_lines(const std::string& out) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t end = out.find("\r\n", at);
    lines.push_back(out.substr(at, end - at));
    at = end == std::string::npos ? out.size() : end + 2;
  }
  return lines;
}

// On a terminal: a row in two lines of at most 80 columns, and the reason
// of a warning or a doubt on a line of its own.
TEST(History, OnATerminalPrintsATableOf80Columns) {
  ThreeDays days;
  days.run_days();
  days.h.files.clear_output();
  const std::string errors = days.h.files.errors();
  EXPECT_EQ(days.h.run(history_of("conf/")), 0) << days.h.files.errors();
  EXPECT_EQ(days.h.pause.count, 3) << "no pause of its own";
  const std::vector<std::string> lines = table_lines(days.h.files.output());
  const std::vector<std::string> expected = {
      "run                  verdict   host                 expected             moved",
      "  record               log:line",
      "  reason",
      "1996-03-05 21:30:00  OK        96/03/04 23:00:00    96/03/04 23:00:00    moved",
      "  96/03/05 21:00:00    LOG/NF0305.LOG:1",
      "1996-03-06 21:30:00  warning   96/03/06 03:00:00    96/03/05 21:00:00    moved",
      "  96/03/06 21:00:00    LOG/NF0306.LOG:1",
      "  the login line reports 96/03/06 03:00:00; expected 96/03/05 21:00:00",
      "1996-03-07 21:30:00  doubtful                       96/03/06 21:00:00    kept",
      "  96/03/06 21:00:00    -",
      "  no session since the last run",
  };
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(days.h.files.errors(), errors);
}

// A long reason, a long log path and a row's control bytes: every line
// still fits 80 columns, cut at a blank, and no control byte reaches the
// terminal.
TEST(History, OnATerminalLongFieldsWrapAndControlBytesShowMadeVisible) {
  Harness h;
  h.files.add_file("VELDOR.DEF", "*l\r\nVELDOR.HIS\r\n*a\r\n\r\n*z\r\n");
  const std::string reason = "the host reports 2027/01/09 23:58:41, but no log read holds the 2027/01/09 23:00:00 "
                             "recorded: the days between are not checked";
  h.files.add_file("VELDOR.HIS", "2027-01-10 10:00:00\twarning\t2027/01/09 23:58:41\t2027/01/09 23:00:00\t" +
                                     std::string(90, 'L') + ":1\t2027/01/10 01:00:00\tmoved\t" + reason + "\n" +
                                     "2027-01-11 10:00:00\twarning\t\x1B[8m\t\t\t\t\n");
  EXPECT_EQ(h.run(history_of(nullptr)), 0) << h.files.errors();
  const std::string& out = h.files.output();
  for (const std::string& line : table_lines(out)) {
    EXPECT_LE(line.size(), 80u) << line;
    EXPECT_TRUE(line.empty() || line.back() != ' ') << "'" << line << "'";
  }
  EXPECT_NE(out.find("\r\n  2027/01/10 01:00:00\r\n    " + std::string(76, 'L') + "\r\n    " + std::string(14, 'L') +
                     ":1\r\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\r\n  the host reports 2027/01/09 23:58:41, but no log read holds the 2027/01/09\r\n"
                     "    23:00:00 recorded: the days between are not checked\r\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find('\x1B'), std::string::npos) << out;
  EXPECT_NE(out.find("^[[8m"), std::string::npos) << out;
}

// Into a pipe or a file: the stored rows, tab for tab, each ended by LF,
// with no header; a row of seven fields, as older runs wrote them, too.
TEST(History, ElsewhereWritesTheStoredRowsWithLf) {
  ThreeDays days;
  days.run_days();
  days.h.files.append("conf/hist/VELDOR.HIS", "1996-03-08 10:00:00\tOK\ta\tb\tc\td\tkept\r\n");
  const std::string stored = days.h.files.contents("conf/hist/VELDOR.HIS");
  days.h.files.clear_output();
  days.h.files.set_output_is_device(false);
  EXPECT_EQ(days.h.run(history_of("conf/")), 0) << days.h.files.errors();
  EXPECT_EQ(days.h.files.output(), stored.substr(0, stored.size() - 2) + "\n");
}

// The history is read as bytes: a 0x1A is no end, and lines that cannot
// be read (fewer than seven fields) are counted on standard error, the
// rest shown, with status 1.
TEST(History, DamagedLinesAreCountedAndTheRestShown) {
  struct Case {
    const char* name;
    std::string file;
    std::string shown;
    std::string errors;
  };
  const std::string row1 = "1996-03-05 21:30:00\tOK\ta\tb\tc\td\tmoved\t\n";
  const std::string row2 = "1996-03-06 21:30:00\tOK\ta\tb\tc\td\tmoved\t\n";
  const Case cases[] = {
      {"EndOfTextByte", row1 + "\x1A" + row2, row1 + "^Z" + row2, ""},
      {"ShortLines", row1 + "1996-03-06\tOK\n\n" + std::string(8000, '\x07') + "\n" + row2, row1 + row2,
       "veldor: VELDOR.HIS: 3 lines have fewer than seven fields and cannot be read; the rest are shown\n"},
      {"OneShortLastLine", row1 + "cut", row1,
       "veldor: VELDOR.HIS: 1 line has fewer than seven fields and cannot be read; the rest are shown\n"},
  };
  for (const Case& c : cases) {
    Harness h;
    h.files.add_file("VELDOR.DEF", "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*l\r\nVELDOR.HIS\r\n*a\r\n\r\n*z\r\n");
    h.files.add_file("VELDOR.HIS", c.file);
    h.files.set_output_is_device(false);
    EXPECT_EQ(h.run(history_of(nullptr)), c.errors.empty() ? 0 : 1) << c.name;
    EXPECT_EQ(h.files.output(), c.shown) << c.name;
    EXPECT_EQ(h.files.errors(), c.errors) << c.name;
  }
}

// Without its settings, --history says so on standard error alone: no
// screen text, no bells, status 2.
TEST(History, WithoutItsSettingsSaysSoOnStandardErrorAlone) {
  Harness h;
  EXPECT_EQ(h.run(history_of("conf/")), 2);
  EXPECT_EQ(h.files.output(), "");
  EXPECT_EQ(h.files.errors(),
            "veldor: conf/VELDOR.DEF: No such file or directory; --history reads the history that its *l names\n");
}

// A history that another user made, or may write, could hold rows of his
// own: no run adds to it, and it is not printed.
TEST(History, OneThatOthersCouldWriteIsNotBelieved) {
  for (const bool others_may_write : {false, true}) {
    ThreeDays days;
    days.h.files.add_file("conf/hist/VELDOR.HIS", "1996-03-04 21:30:00\tOK\tforged\n");
    days.h.files.set_owner("conf/hist/VELDOR.HIS", others_may_write ? days.h.files.running_user() : 1001,
                           others_may_write);
    days.run_days();
    EXPECT_EQ(days.h.files.contents("conf/hist/VELDOR.HIS"), "1996-03-04 21:30:00\tOK\tforged\n");
    const std::string why = others_may_write ? "other users may write it" : "it belongs to another user";
    EXPECT_NE(days.h.files.errors().find("conf/hist/VELDOR.HIS: note: not trusted: " + why +
                                         "; no line added to the history"),
              std::string::npos)
        << days.h.files.errors();
    EXPECT_EQ(days.statuses[1], 0) << "the verdicts stay as they would be";
    days.h.files.clear_output();
    EXPECT_EQ(days.h.run(history_of("conf/")), 2);
    EXPECT_EQ(days.h.files.output().find("forged"), std::string::npos);
    EXPECT_NE(days.h.files.errors().find("veldor: conf/hist/VELDOR.HIS: not trusted: " + why +
                                         "; its rows are not shown\n"),
              std::string::npos)
        << days.h.files.errors();
  }
}

TEST(History, SettingsWithoutAHistoryFileSaySo) {
  Harness h;
  h.files.add_file("VELDOR.DEF", "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n\r\n*z\r\n");
  check::RunOptions history;
  history.history = true;
  EXPECT_EQ(h.run(history), 1);
  EXPECT_EQ(h.files.errors(), "veldor: VELDOR.DEF: names no history file (*l)\n");
}

}  // namespace
