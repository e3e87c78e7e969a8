#include "check/run_check.h"
#include "check/log_name.h"

#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "screen_texts.h"
#include "sjis.h"

namespace {

const std::string& kScreenStart = screen::kBanner;
// The name parts and the date 03/05 give LOG/NF0305.LOG, the log that most tests here add. The *a
// time equals the previous logout in kLog, which is why a run with both files reports OK.
const std::string kSettings = "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n96/03/04 23:10:00\r\n*z\r\n";
const std::string kLog = sjis(u8"前回LOG OUT 96/03/04 23:10:00\r\n        LOG OUT －－－ 96/03/05 21:00:00\r\n");

TEST(DateStamp, MonthThenDayAsTwoDigitsEach) {
  struct Case {
    int month, day;
    const char* stamp;
  };
  // Both numbers are padded to two digits, so 3 and 5 give 0305. Without the zeros, days such as
  // 1/11 and 11/1 would share a stamp.
  for (const Case c : {Case{3, 5, "0305"}, Case{1, 1, "0101"}, Case{12, 31, "1231"}, Case{10, 9, "1009"}}) {
    char stamp[check::kDateStampSize];
    check::make_date_stamp(stamp, c.month, c.day);
    EXPECT_STREQ(stamp, c.stamp);
  }
}

TEST(RunCheck, CompleteRunReportsUpdatesAndEndsWithZero) {
  Harness h;
  h.files.add_file("VELDOR.DEF", kSettings);
  h.files.add_file("LOG/NF0305.LOG", kLog);
  EXPECT_EQ(h.run(), 0);
  const std::string& out = h.files.output();
  ASSERT_EQ(out.substr(0, kScreenStart.size()), kScreenStart);
  EXPECT_NE(out.find(sjis(u8"ＯＫ！！")), std::string::npos);
  // The last 13 bytes are three CR LF pairs, 6 bytes, and the 7 bytes of kPauseMark.
  EXPECT_EQ(out.substr(out.size() - 13), "\r\n\r\n\r\n" + std::string(kPauseMark));
  EXPECT_EQ(h.pause.count, 1);
  // The place after the recorded logout line: its day, its offset, a
  // fingerprint and the log's absolute name.
  const std::string head =
      "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n96/03/05 21:00:00\r\n*b\r\n96/03/04 23:10:00\r\n*p\r\n1996/03/05 " +
      std::to_string(kLog.size()) + " ";
  const std::string tail = " /work/LOG/NF0305.LOG\r\n*z\r\n";
  const std::string& file = h.files.contents("VELDOR.DEF");
  EXPECT_EQ(file.substr(0, head.size()), head);
  // The fingerprint's value is not spelled out here; the test fixes only its width, 16 characters
  // between head and tail. The offset in head is the whole size of kLog, because the logout line
  // is the log's last.
  EXPECT_EQ(file.size(), head.size() + 16 + tail.size());
  EXPECT_EQ(file.substr(file.size() - tail.size()), tail);
  EXPECT_EQ(h.files.open_handles(), 0);
}

TEST(RunCheck, IntrudersTraceInTheMiddleOfALongLogWarns) {
  // Megabytes of chat around an intruder's trace: the warning, and the
  // record moves to the day's last logout.
  std::string log = kLog;
  while (log.size() < 3 * 1024 * 1024 / 4) log += "chat of a forum, read online at length\r\n";
  log += screen::kPrevious + "96/03/05 21:00:00\r\n" + screen::kLogout + "96/03/05 21:30:00\r\n";
  while (log.size() < 3 * 1024 * 1024) log += "more chat of a forum, read online at length\r\n";
  log += screen::kPrevious + "96/03/05 21:45:00\r\n" + screen::kLogout + "96/03/05 22:00:00\r\n";
  Harness h;
  h.files.add_file("VELDOR.DEF", kSettings);
  h.files.add_file("LOG/NF0305.LOG", log);
  EXPECT_EQ(h.run(), 0);
  const std::string screen = h.files.output();
  EXPECT_NE(screen.find(screen::verdict_bytes(screen::Verdict::warning)), std::string::npos);
  EXPECT_NE(screen.find("96/03/05 21:45:00"), std::string::npos);
  EXPECT_NE(h.files.contents("VELDOR.DEF").find("*a\r\n96/03/05 22:00:00\r\n"), std::string::npos);
}

TEST(RunCheck, ArgumentIsGluedToTheFileName) {
  Harness h;
  // No separator is put between argument and file name: C:\NET and VELDOR.DEF become
  // C:\NETVELDOR.DEF. A caller who means a directory has to end it with a slash or backslash.
  h.files.add_file("C:\\NETVELDOR.DEF", kSettings);
  h.files.add_file("LOG/NF0305.LOG", kLog);
  EXPECT_EQ(h.run("C:\\NET"), 0);
  // Two opens show that the glued name serves the later update as well as the first reading.
  EXPECT_EQ(h.files.open_count("C:\\NETVELDOR.DEF"), 2);
}

TEST(RunCheck, LongDirectoryArgumentsWorkUpToThePathLimit) {
  // VELDOR.DEF takes 10 bytes and the terminating zero 1, so kPathSize - 11 is the longest
  // argument that fits. One more d must fail with the message for a long directory, before any
  // settings are read.
  const std::string longest(check::kPathSize - 11, 'd');
  Harness h;
  h.files.add_file(longest + "VELDOR.DEF", kSettings);
  h.files.add_file("LOG/NF0305.LOG", kLog);
  EXPECT_EQ(h.run(longest.c_str()), 0);
  EXPECT_EQ(h.files.open_count(longest + "VELDOR.DEF"), 2);

  Harness too_long;
  const std::string argument = longest + "d";
  EXPECT_EQ(too_long.run(argument.c_str()), check::kExitReadFailed);
  EXPECT_EQ(too_long.files.output(), kScreenStart + screen::kDirectoryTooLong + kPauseMark);
  EXPECT_EQ(too_long.files.errors(), "veldor: the directory name is too long for a path\n");
}

// The exit status names the stage's failure, whatever the pause returned.
TEST(RunCheck, FailuresPauseOnceAndEndWithTheirStatus) {
  struct Case {
    const char* name;
    bool settings, log;
    // Zero means that no write fails.
    std::size_t fail_settings_write_at;
    int status;
    int pauses;
  };
  // A run that completes pauses once. A failed update adds its own pause, hence 2 in the last
  // case, while a missing file ends the run with a single pause.
  for (const Case c : {Case{"settings missing", false, false, 0, 2, 1}, Case{"log missing", true, false, 0, 2, 1},
                       Case{"update fails", true, true, 50, 3, 2}}) {
    Harness h;
    // A value that none of the expected statuses has, so a pause result leaking into the exit
    // status would show.
    h.pause.status = 7;
    if (c.settings) h.files.add_file("VELDOR.DEF", kSettings);
    if (c.log) h.files.add_file("LOG/NF0305.LOG", kLog);
    if (c.fail_settings_write_at) h.files.fail_write_at("VELDOR.DEF", c.fail_settings_write_at);
    EXPECT_EQ(h.run(), c.status) << c.name;
    EXPECT_EQ(h.pause.count, c.pauses) << c.name;
    const std::string& out = h.files.output();
    EXPECT_EQ(out.substr(out.size() - 7), kPauseMark) << c.name;
  }
}

// A diagnostic line written while the report is drawn would stand among
// its cells and be drawn over: the notes of a run, and a failing stage's
// line, come out together after the screen's last byte, before the pause.
TEST(RunCheck, DiagnosticsComeBelowTheScreenBeforeThePause) {
  const std::string no_logout = sjis(u8"前回LOG OUT 96/03/04 23:10:00\r\n");
  struct Case {
    const char* name;
    bool log;
    const char* error;
  };
  for (const Case c : {Case{"a note", true, "veldor: note: no logout line; VELDOR.DEF left as it was\n"},
                       Case{"a failure", false,
                            "veldor: LOG/: note: no such folder: *d in VELDOR.DEF names it for the logs\n"
                            "veldor: /work/LOG/NF0305.LOG: No such file or directory\n"}}) {
    Harness h;
    h.files.add_file("VELDOR.DEF", kSettings);
    if (c.log) h.files.add_file("LOG/NF0305.LOG", no_logout);
    h.run();
    const std::string& out = h.files.output();
    ASSERT_EQ(out.substr(out.size() - 7), kPauseMark) << c.name;
    EXPECT_EQ(h.files.terminal(), out.substr(0, out.size() - 7) + c.error + kPauseMark) << c.name;
  }
}

TEST(RunCheck, ReadFailureOfSettingsEndsWithOne) {
  Harness h;
  // The text ends right after the marker, with its value still due, which brings the two-line
  // message.
  h.files.add_file("VELDOR.DEF", "*d\r\n");
  EXPECT_EQ(h.run(), check::kExitReadFailed);
  EXPECT_EQ(h.files.output(), kScreenStart + screen::kSettingsReadFailedTwoLines +
                                  kPauseMark);
}

TEST(RunCheck, RedirectedOutputIsWrittenOutBeforeThePause) {
  Harness h;
  h.files.set_output_is_device(false);
  EXPECT_EQ(h.run(), check::kExitOpenFailed);
  EXPECT_EQ(h.files.output(), kScreenStart + screen::kSettingsOpenFailed + kPauseMark);
}

}  // namespace

namespace {

// A `*a` line that the reader takes in pieces, or that holds a zero byte:
// the next day's run must still read what the last one recorded, and a
// login that shows it is OK, not a theft.
TEST(RunCheck, OddStampMarkerLinesRoundTripOverTwoDays) {
  const std::string k39 = "*a comment that runs past the 39 bytes of a piece";
  // The length 7 is needed: built from the bare literal, the string would stop at the zero byte
  // and hold just *a.
  for (const std::string& marker : {k39, std::string("*a\0note", 7)}) {
    Harness h;
    h.files.add_file("VELDOR.DEF", "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n" + marker + "\r\n96/03/04 23:10:00\r\n*z\r\n");
    h.files.add_file("LOG/NF0305.LOG", sjis(u8"        LOG OUT －－－ 96/03/05 21:00:00\r\n"));
    EXPECT_EQ(h.run(), 0);
    // The first run recorded 96/03/05 21:00:00, and the next day's log names that same time as the
    // previous logout. Had the first run put its stamp where the reader does not look, the second
    // would compare with an old time and miss the OK.
    h.clock.date = {1996, 3, 6};
    h.files.add_file("LOG/NF0306.LOG", sjis(u8"前回LOG OUT 96/03/05 21:00:00\r\n"));
    // Drops the first day's screen, so the OK found below can only come from the second run.
    h.files.clear_output();
    EXPECT_EQ(h.run(), 0) << testing::PrintToString(h.files.contents("VELDOR.DEF"));
    EXPECT_NE(h.files.output().find(screen::verdict_bytes(screen::Verdict::ok)), std::string::npos)
        << testing::PrintToString(h.files.contents("VELDOR.DEF"));
  }
}

}  // namespace
