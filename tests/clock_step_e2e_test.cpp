// The built program under a clock that steps between its runs (libfaketime
// in the program): the logs named by the clock, the host's times right,
// each log's time the clock's day when it was written.  One expected exit
// status (under -s) for each run.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "faked_clock.h"
#include "scratch_dir.h"
#include "screen_texts.h"

namespace {

namespace fs = std::filesystem;

std::string session(const std::string& from, const std::string& to) {
  return screen::kPrevious + "2026/" + from + "\r\n" + screen::kLogout + "2026/" + to + "\r\n";
}

struct Day {
  int year, month, day;
};

// One step: a session appended to the log of the clock's day, or a run
// under that clock with its status.
struct Step {
  Day clock;
  std::string appended;  // empty: a run
  int status = 0;
};
Step write(Day clock, const std::string& text) { return Step{clock, text, 0}; }
Step run(Day clock, int status) { return Step{clock, "", status}; }

struct Row {
  const char* name;
  std::vector<Step> steps;
  bool record_stays = false;  // the runs that end doubtful leave VELDOR.DEF as it was
};

// A scratch folder with the user's logs of 12-16 to 12-20 and a run on
// 12-20 after the last session.
struct Folder {
  Folder() {
    fs::permissions(scratch.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
    EXPECT_TRUE(write_file(scratch.path / "VELDOR.DEF",
                           "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n2026/12/16 08:00:00\r\n*z\r\n"));
    append({2026, 12, 16}, session("12/16 08:00:00", "12/16 22:00:00"));
    append({2026, 12, 17}, session("12/16 22:00:00", "12/17 22:00:00"));
    append({2026, 12, 18}, session("12/17 22:00:00", "12/18 22:10:00"));
    append({2026, 12, 19}, session("12/18 22:10:00", "12/19 22:00:00"));
    append({2026, 12, 20}, session("12/19 22:00:00", "12/20 22:10:00"));
    fs::permissions(scratch.path / "LOG", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  }
  fs::path log_of(Day day) const {
    char name[32];
    std::snprintf(name, sizeof name, "LOG/NF%02d%02d.LOG", day.month, day.day);
    return scratch.path / name;
  }
  // Appends to the log of the clock's day, as the terminal program does,
  // and gives the log that day's time.
  void append(Day day, const std::string& text) {
    fs::create_directories(scratch.path / "LOG");
    const fs::path path = log_of(day);
    const std::string old = fs::exists(path) ? read_file(path) : "";
    EXPECT_TRUE(write_file(path, old + text));
    struct tm local = {};
    local.tm_year = day.year - 1900, local.tm_mon = day.month - 1, local.tm_mday = day.day, local.tm_hour = 22;
    local.tm_min = 12, local.tm_isdst = -1;
    const struct timeval times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
    EXPECT_EQ(::utimes(path.c_str(), times), 0);
  }
  child::Outcome run(Day day) {
    char when[32];
    std::snprintf(when, sizeof when, "%04d-%02d-%02d 22:15:00", day.year, day.month, day.day);
    child::Launch launch;
    launch.program = VELDOR_EXE;
    launch.dir = scratch.path;
    launch.args = {"-s"};
    launch.env = {"LC_ALL=C", "HOME=" + scratch.path.string(),
                  "XDG_CONFIG_HOME=" + (scratch.path / ".config").string()};
    for (const std::string& setting : faked_clock_env(when)) launch.env.push_back(setting);
    launch.env.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
    const child::Outcome outcome = child::run(launch);
    EXPECT_FALSE(outcome.timed_out);
    return outcome;
  }
  std::string settings() const { return read_file(scratch.path / "VELDOR.DEF"); }
  ScratchDir scratch{testing::TempDir()};
};

TEST(ClockSteps, EachRunEndsWithItsStatus) {
  if (faketime_library().empty()) GTEST_SKIP() << "faketime is not installed";
  constexpr Day d18{2026, 12, 18}, d20{2026, 12, 20}, d21{2026, 12, 21}, d22{2026, 12, 22};
  const Row rows[] = {
      {"an intrusion under a clock set back",
       {write(d18, session("12/20 23:30:00", "12/20 23:50:00")), run(d18, 4),
        write(d21, session("12/20 23:50:00", "12/21 21:00:00")), run(d21, 0)}},
      {"a run under a clock set back with no session", {run(d18, 5)}, true},
      {"the same, then the user's own session", {run(d18, 5), write(d21, session("12/20 22:10:00", "12/21 21:00:00")),
                                                 run(d21, 0)}},
      {"the user's session under a clock set back, no run meanwhile",
       {write(d18, session("12/20 22:10:00", "12/20 23:50:00")),
        write(d21, session("12/20 23:50:00", "12/21 21:00:00")), run(d21, 0)}},
      {"two days of sessions under a clock set back",
       {write({2026, 12, 17}, session("12/20 22:10:00", "12/20 23:00:00")),
        write(d18, session("12/20 23:00:00", "12/21 01:00:00")),
        write(d21, session("12/21 01:00:00", "12/21 21:00:00")), run(d21, 0),
        write(d22, session("12/21 21:00:00", "12/22 21:00:00")), run(d22, 0)}},
      {"an intruder before such a session",
       {write(d18, session("12/20 22:40:00", "12/20 23:50:00")),
        write(d21, session("12/20 23:50:00", "12/21 21:00:00")), run(d21, 4)}},
      {"an intruder after such a session",
       {write(d18, session("12/20 22:10:00", "12/20 23:50:00")),
        write(d21, session("12/21 00:30:00", "12/21 21:00:00")), run(d21, 4)}},
      {"the clock 31 days ahead, then right",
       {write({2027, 1, 20}, session("12/20 22:10:00", "12/20 23:00:00")), run({2027, 1, 20}, 0),
        write(d20, session("12/20 23:00:00", "12/20 23:40:00")), run(d20, 0)}},
      {"the clock years back, then set",
       {write({2000, 1, 1}, session("12/20 22:10:00", "12/20 23:00:00")), run({2000, 1, 1}, 5),
        write(d21, session("12/20 22:10:00", "12/21 21:00:00")), run(d21, 0)}},
  };
  for (const Row& row : rows) {
    Folder folder;
    const child::Outcome first = folder.run(d20);
    ASSERT_EQ(first.status, 0) << row.name << "\n" << first.err;
    const std::string recorded = folder.settings();
    int n = 0;
    for (const Step& step : row.steps) {
      if (!step.appended.empty()) {
        folder.append(step.clock, step.appended);
        continue;
      }
      const child::Outcome outcome = folder.run(step.clock);
      EXPECT_EQ(outcome.status, step.status) << row.name << ", run " << ++n << "\n" << outcome.err;
    }
    if (row.record_stays) {
      EXPECT_EQ(folder.settings(), recorded) << row.name;
    }
  }
}

}  // namespace
