// The history of verdicts: a line a run, appended after the update, and
// the table that --history prints.
#include "check/history.h"

#include <gtest/gtest.h>

#include <string>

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
            "1996-03-05 21:30:00\tOK\t96/03/04 23:00:00\t96/03/04 23:00:00\tLOG/NF0305.LOG:1\t96/03/05 21:00:00\tmoved\n"
            "1996-03-06 21:30:00\twarning\t96/03/06 03:00:00\t96/03/05 21:00:00\tLOG/NF0306.LOG:1\t96/03/06 "
            "21:00:00\tmoved\n"
            "1996-03-07 21:30:00\tdoubtful\t\t96/03/06 21:00:00\t-\t96/03/06 21:00:00\tkept\n");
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
            "96/03/05 21:00:00\tmoved\n");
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
            "1996-03-05 21:30:00\tOK\t96/03/04 23:00:00\t96/03/04 23:00:00\tLOG/NF0305.LOG:1\t96/03/05 22:00:00\tkept\n");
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

TEST(History, PrintsATableNewestLast) {
  ThreeDays days;
  days.run_days();
  days.h.files.clear_output();
  check::RunOptions history;
  history.directory = "conf/";
  history.history = true;
  EXPECT_EQ(days.h.run(history), 0);
  EXPECT_EQ(days.h.pause.count, 3) << "no pause of its own";
  const std::string& out = days.h.files.output();
  ASSERT_EQ(out.rfind("run                  verdict   host", 0), 0u) << out;
  EXPECT_LT(out.find("  OK  "), out.find("  warning  "));
  EXPECT_LT(out.find("  warning  "), out.find("  doubtful  "));
  EXPECT_NE(out.find("96/03/05 21:00:00    moved  LOG/NF0305.LOG:1\r\n"), std::string::npos) << out;
  // A row that got into the file otherwise: its control bytes are shown
  // made visible, not sent to the terminal.
  // One too long for the line, made so, keeps its line end.
  days.h.files.add_file("conf/hist/VELDOR.HIS", days.h.files.contents("conf/hist/VELDOR.HIS") +
                                                    "1996-03-08 10:00:00\twarning\t\x1B[8m\t\t\t\t\r\n" +
                                                    std::string(8000, '\x07') + "\r\n1996-03-09 10:00:00\tOK\r\n");
  days.h.files.clear_output();
  EXPECT_EQ(days.h.run(history), 0);
  const std::string& table = days.h.files.output();
  EXPECT_EQ(table.find('\x1B'), std::string::npos) << table;
  EXPECT_NE(table.find("^[[8m"), std::string::npos) << table;
  EXPECT_NE(table.find("\r\n1996-03-09 10:00:00  OK"), std::string::npos) << table;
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
    check::RunOptions history;
    history.directory = "conf/";
    history.history = true;
    EXPECT_EQ(days.h.run(history), 2);
    EXPECT_EQ(days.h.files.output().find("forged"), std::string::npos);
    EXPECT_NE(days.h.files.errors().find("veldor: conf/hist/VELDOR.HIS: not trusted: " + why +
                                         "; its rows are not shown\n"),
              std::string::npos)
        << days.h.files.errors();
  }
}

TEST(History, SettingsWithoutAHistoryFileSaySo) {
  Harness h;
  h.files.add_file("VELDOR.DEF", "*a\r\n\r\n*z\r\n");
  check::RunOptions history;
  history.history = true;
  EXPECT_EQ(h.run(history), 1);
  EXPECT_EQ(h.files.errors(), "veldor: VELDOR.DEF: names no history file (*l)\n");
}

}  // namespace
