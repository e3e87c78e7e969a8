// Ctrl-C at the report's pause ends the run with nothing recorded.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "screen_texts.h"

namespace {

const std::string kSettings = "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n96/03/04 23:00:00\r\n*z\r\n";
std::string login(const std::string& time) { return screen::kPrevious + time + "\r\n"; }
std::string logout(const std::string& time) { return screen::kLogout + time + "\r\n"; }

// Status 130, or with -s the verdict's (a warning still 4); VELDOR.DEF as
// it was, and a note that says so.
TEST(BrokenOff, AtTheReportsPauseNothingIsRecorded) {
  struct Case {
    const char* name;
    std::string login;
    bool verdict_status;
    int status;
  };
  const Case cases[] = {
      {"Ok", "96/03/04 23:00:00", false, 130},
      {"OkWithVerdictStatus", "96/03/04 23:00:00", true, 0},
      {"Warning", "96/03/05 01:00:00", false, 130},
      {"WarningWithVerdictStatus", "96/03/05 01:00:00", true, 4},
      {"DoubtfulWithVerdictStatus", "96/03/04 22:00:00", true, 5},
  };
  for (const Case& c : cases) {
    Harness h;
    h.files.add_file("VELDOR.DEF", kSettings);
    h.files.add_file("LOG/NF0305.LOG", login(c.login) + logout("96/03/05 21:00:00"));
    h.pause.status = platform::Pause::kBrokenOff;
    check::RunOptions options;
    options.verdict_status = c.verdict_status;
    EXPECT_EQ(h.run(options), c.status) << c.name;
    EXPECT_EQ(h.files.contents("VELDOR.DEF"), kSettings) << c.name;
    EXPECT_NE(h.files.errors().find(
                  "veldor: note: broken off at the pause: nothing recorded; the next run shows this verdict again\n"),
              std::string::npos)
        << c.name << ": " << h.files.errors();
    EXPECT_EQ(h.pause.count, 1) << c.name;
  }
}

// At a failure's pause the failure's status stands.
TEST(BrokenOff, AtAFailuresPauseTheFailuresStatusStands) {
  Harness h;
  h.pause.status = platform::Pause::kBrokenOff;
  EXPECT_EQ(h.run(), 2) << "no VELDOR.DEF";
  EXPECT_EQ(h.files.errors().find("broken off"), std::string::npos) << h.files.errors();
}

}  // namespace
