// A run opens each log of its stretch once: the reading, the line of the
// link shown, the place for the next run and the question whether a later
// day's log follows one whose last line has no line end all come from that
// one open.  The in-memory file system counts the opens of each log.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"
#include "screen_texts.h"
#include "sjis.h"

namespace {

const std::string kChat = sjis(u8"こんばんは、今日は寒いですね。\r\n");
const std::string kHead = "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*l\r\nVELDOR.HIS\r\n*a\r\n";

std::string login(const std::string& time) { return screen::kPrevious + time + "\r\n"; }
std::string logout(const std::string& time) { return screen::kLogout + time + "\r\n"; }

std::string log_name(int day) {
  char name[32];
  std::snprintf(name, sizeof name, "LOG/NF03%02d.LOG", day);
  return name;
}

// One day's log of March 1996, changed on its day unless `owner` says it
// belongs to another user.
struct DayLog {
  int day;
  std::string text;
  unsigned long owner = 0;  // 0: the running user's
};

struct Case {
  const char* name;
  // The run on March 3rd, which leaves a place in that day's log (false:
  // VELDOR.DEF holds the record alone, and the run looks back for it).
  bool from_place;
  std::vector<DayLog> logs;  // the 3rd's first, when from_place
  int today;
  // What the run must show and record, so that the case shows what it is
  // about.
  std::string record;
  std::string history;  // "" where the history tells no line
  int place_day = 0;     // the day of the log of the place recorded; 0: not looked at
};

const Case kCases[] = {
    // Read on from the place: the 4th's last line, a logout, has no line
    // end; the 5th's log, opened once, tells that the 4th is finished.
    {"from a place, a last line unended before the next day's log",
     true,
     {{3, login("96/03/03 20:00:00") + logout("96/03/03 21:00:00")},
      {4, login("96/03/03 21:00:00") + screen::kLogout + "96/03/04 08:00:00"},
      {5, kChat + login("96/03/04 08:00:00") + logout("96/03/05 08:00:00")}},
     5,
     "96/03/05 08:00:00",
     ""},
    // The same, with no log on the 5th: the 6th's tells it.
    {"from a place, a last line unended, a day without a log after it",
     true,
     {{3, login("96/03/03 20:00:00") + logout("96/03/03 21:00:00")},
      {4, login("96/03/03 21:00:00") + screen::kLogout + "96/03/04 08:00:00"},
      {6, kChat + login("96/03/04 08:00:00") + logout("96/03/06 08:00:00")}},
     6,
     "96/03/06 08:00:00",
     ""},
    // The same, with the 5th's log another user's: passed over, once.
    {"from a place, a last line unended, a log not trusted after it",
     true,
     {{3, login("96/03/03 20:00:00") + logout("96/03/03 21:00:00")},
      {4, login("96/03/03 21:00:00") + screen::kLogout + "96/03/04 08:00:00"},
      {5, login("96/03/04 08:00:00") + logout("96/03/05 08:00:00"), 2000},
      {6, kChat + login("96/03/04 08:00:00") + logout("96/03/06 08:00:00")}},
     6,
     "96/03/06 08:00:00",
     ""},
    // Looking back: the record is in the 3rd's log, and an intruder's
    // session in the 4th's, which the look back read and closed before it
    // came to the 3rd: the line of the link comes from that reading.
    {"looking back, the link shown in a log between the record's and today's",
     false,
     {{3, login("96/03/03 20:00:00") + logout("96/03/03 21:00:00") + login("96/03/03 21:00:00")},
      {4, logout("96/03/04 08:00:00") + kChat + login("96/03/04 09:00:00") + logout("96/03/04 10:00:00")},
      {5, kChat + login("96/03/04 10:00:00") + logout("96/03/05 08:00:00")}},
     5,
     "96/03/05 08:00:00",
     "NF0304.LOG:3"},
    // Looking back: the chain's last logout is in the 4th's log, before old
    // lines (a session that sorts before the record) there; today's session
    // has not ended.  The place after it is fingerprinted in that log.
    {"looking back, the place after a logout before old lines",
     false,
     {{3, login("96/03/03 20:00:00") + logout("96/03/03 21:00:00") + login("96/03/03 21:00:00")},
      {4, logout("96/03/04 08:00:00") + kChat + login("96/03/03 18:00:00") + logout("96/03/03 19:00:00")},
      {5, kChat + login("96/03/04 08:00:00")}},
     5,
     "96/03/04 08:00:00",
     "",
     4},
    // Looking back: the 4th's log holds more host lines than the look back
    // keeps; the walk reads it again through the handle it set aside.
    {"looking back, a log with more host lines than are kept",
     false,
     {{3, login("96/03/03 20:00:00") + logout("96/03/03 21:00:00") + login("96/03/03 21:00:00")},
      {4, [] {
         std::string text = logout("96/03/04 00:00:00");
         for (int n = 0; n < 9000; ++n) {
           char from[32], to[32];
           std::snprintf(from, sizeof from, "96/03/04 %02d:%02d:%02d", n / 3600, n / 60 % 60, n % 60);
           std::snprintf(to, sizeof to, "96/03/04 %02d:%02d:%02d", (n + 1) / 3600, (n + 1) / 60 % 60, (n + 1) % 60);
           text += login(from) + logout(to);
         }
         return text;
       }()},
      {5, kChat + login("96/03/04 02:30:00") + logout("96/03/05 08:00:00")}},
     5,
     "96/03/05 08:00:00",
     ""},
};

class LogOpens : public testing::TestWithParam<Case> {};

TEST_P(LogOpens, EachLogOfTheStretchIsOpenedOnce) {
  const Case& c = GetParam();
  Harness h;
  h.files.add_file("VELDOR.DEF", kHead + "96/03/03 20:00:00\r\n*z\r\n");
  for (const DayLog& log : c.logs) {
    h.files.add_file(log_name(log.day), log.text);
    h.files.set_modified(log_name(log.day), {1996, 3, log.day});
    if (log.owner != 0) h.files.set_owner(log_name(log.day), log.owner);
  }
  if (c.from_place) {
    h.clock.date = {1996, 3, 3};
    ASSERT_EQ(h.run(), 0) << h.files.errors();
    ASSERT_NE(h.files.contents("VELDOR.DEF").find("*p"), std::string::npos);
  } else {
    h.files.add_file("VELDOR.DEF", kHead + "96/03/03 21:00:00\r\n*z\r\n");
  }
  int before[32] = {};
  for (int day = 1; day < 32; ++day) before[day] = h.files.open_count(log_name(day));
  h.clock.date = {1996, 3, c.today};
  h.files.clear_output();
  h.run();
  const std::string& def = h.files.contents("VELDOR.DEF");
  EXPECT_NE(def.find("*a\r\n" + c.record + "\r\n"), std::string::npos) << def << h.files.errors();
  if (c.place_day != 0) {
    const std::size_t place = def.find("*p\r\n");
    ASSERT_NE(place, std::string::npos) << def;
    EXPECT_NE(def.find(log_name(c.place_day).substr(4), place), std::string::npos) << def;
  }
  if (!c.history.empty()) {
    EXPECT_NE(h.files.contents("VELDOR.HIS").find(c.history), std::string::npos) << h.files.contents("VELDOR.HIS");
  }
  for (int day = 1; day < 32; ++day) {
    const int opens = h.files.open_count(log_name(day)) - before[day];
    const bool in_stretch = h.files.exists(log_name(day)) && day >= 3 && day <= c.today;
    EXPECT_EQ(opens, in_stretch ? 1 : 0) << log_name(day) << "\n" << h.files.errors();
  }
  // A log passed over as not trusted is noted once, though opened ahead.
  const std::string& errors = h.files.errors();
  EXPECT_EQ(errors.find("not trusted: it belongs"), errors.rfind("not trusted: it belongs")) << errors;
}

INSTANTIATE_TEST_SUITE_P(Runs, LogOpens, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p != '\0'; ++p) {
                             if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')) name += *p;
                           }
                           return std::to_string(info.index) + "_" + name;
                         });

}  // namespace
