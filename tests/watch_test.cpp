// The watch over the in-memory disk: the notices of the stretch, then the
// logs followed as a script writes them, across midnight, through a log
// replaced or cut short, and what the watch leaves behind.
#include "check/watch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "check/calendar.h"
#include "check/followed_days.h"
#include "check/texts.h"
#include "harness.h"
#include "screen_texts.h"
#include "sjis.h"

namespace {

using screen::kLogout;
using screen::kPrevious;
using Step = std::function<void(Stage&)>;

const std::string kChat = sjis(u8"こんばんは、今日は寒いですね。\r\n");
const std::string kToday = "LOG/NF0305.LOG";
const std::string kTomorrow = "LOG/NF0306.LOG";

std::string login(const std::string& time) { return kPrevious + time + "\r\n"; }
std::string logout(const std::string& time) { return kLogout + time + "\r\n"; }
std::string settings(const std::string& record) {
  return "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n" + record + "\r\n*z\r\n";
}

// The wait of a watch that plays a script: each wait runs the next step
// and wakes the watch; the wait after the last step asks it to end.
class ScriptedWait : public platform::WatchWait {
 public:
  ScriptedWait(Stage& stage, std::vector<Step> steps) : stage_(stage), steps_(std::move(steps)) {}
  void begin(const char* log_path) override { watched = log_path; }
  void watch_file(int slot, const char* path) override { files[slot] = path; }
  platform::Wake wait() override {
    if (next_ == steps_.size()) return platform::Wake::stop;
    steps_[next_++](stage_);
    return platform::Wake::changed;
  }
  void end() override { ended = true; }
  std::string watched;
  std::string files[kFileSlots];
  bool ended = false;

 private:
  Stage& stage_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
};

// A notice as the tests compare it: "warning HOST against EXPECTED at
// LOG:LINE", or "doubtful ...".
std::string describe(const std::string& notice) {
  const bool warning = notice.find(check::texts::kWarningMark) != std::string::npos;
  const bool doubtful = notice.find(check::texts::kDoubtfulMark) != std::string::npos;
  const std::string host_label = check::texts::kNoticeHostLabel;
  const std::string recorded_label = check::texts::kNoticeRecordedLabel;
  const std::size_t host = notice.find(host_label);
  const std::size_t recorded = notice.find(recorded_label);
  const std::size_t expected_end = notice.find("\x1B[0m", recorded);
  const std::size_t second = notice.find('\n', expected_end);
  if (host == std::string::npos || recorded == std::string::npos || second == std::string::npos) return "? " + notice;
  // The log and line: after the second line's last colour, before the
  // bells and the end of the colours.
  const std::size_t where = notice.find('m', notice.rfind("\x1B[3")) + 1;
  const std::size_t end = notice.find_first_of("\a\x1B", where);
  return std::string(warning ? "warning " : doubtful ? "doubtful " : "? ") +
         notice.substr(host + host_label.size(), recorded - host - host_label.size()) + " against " +
         notice.substr(recorded + recorded_label.size(), expected_end - recorded - recorded_label.size()) + " at " +
         notice.substr(where, end - where);
}

struct Watched {
  int status;
  std::vector<std::string> notices;  // described, one for each write to standard output
  std::string errors;
  std::size_t bytes_read_today;  // of today's log, over the whole watch
};

// Watches with `files` on the disk (settings under "VELDOR.DEF") while
// `steps` play, begun on `start`.
Watched watch(const std::vector<std::pair<std::string, std::string>>& files, std::vector<Step> steps,
              bool verdict_status = false, platform::Date start = {1996, 3, 5}) {
  Stage stage;
  stage.clock.date = start;
  for (const auto& [path, bytes] : files) stage.files.add_file(path, bytes);
  ScriptedWait wait(stage, std::move(steps));
  check::RunOptions options;
  options.watch = true;
  options.verdict_status = verdict_status;
  Watched watched{check::watch_logs(options, stage.services, wait), {}, {}, 0};
  watched.bytes_read_today = stage.files.bytes_read(kToday);
  stage.diagnostics.release();
  for (const std::string& write : stage.files.output_writes()) watched.notices.push_back(describe(write));
  watched.errors = stage.files.errors();
  EXPECT_TRUE(wait.ended);
  EXPECT_EQ(stage.files.open_handles(), 0);
  return watched;
}

Step append(const std::string& path, const std::string& bytes) {
  return [=](Stage& stage) { stage.files.append(path, bytes); };
}
Step replace(const std::string& path, const std::string& bytes) {
  return [=](Stage& stage) { stage.files.add_file(path, bytes); };
}
Step turn_to(platform::Date date) {
  return [=](Stage& stage) { stage.clock.date = date; };
}
const Step kNothing = [](Stage&) {};
// Steps that the watch sees at one wake.
Step at_once(std::vector<Step> steps) {
  return [=](Stage& stage) {
    for (const Step& step : steps) step(stage);
  };
}
Step dated(const std::string& path, platform::Date date) {
  return [=](Stage& stage) { stage.files.set_modified(path, date); };
}
// As a terminal program writes its log: appended to, made where missing.
Step write_on(const std::string& path, const std::string& bytes) {
  return [=](Stage& stage) {
    if (stage.files.exists(path)) {
      stage.files.append(path, bytes);
    } else {
      stage.files.add_file(path, bytes);
    }
  };
}

struct StretchCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> notices;
};
std::ostream& operator<<(std::ostream& os, const StretchCase& c) { return os << c.name; }

class WatchStretch : public testing::TestWithParam<StretchCase> {};

// What the logs since the last run hold is told first: each link that
// warns or cannot be checked, and nothing else.
TEST_P(WatchStretch, TellsEachLinkThatWarnsOrCannotBeChecked) {
  const StretchCase& c = GetParam();
  const Watched watched = watch(c.files, {});
  EXPECT_EQ(watched.notices, c.notices);
  EXPECT_EQ(watched.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WatchStretch,
    testing::Values(
        StretchCase{"AllOk",
                    {{"VELDOR.DEF", settings("96/03/05 20:00:00")},
                     {kToday, login("96/03/05 20:00:00") + logout("96/03/05 21:00:00") + login("96/03/05 21:00:00")}},
                    {}},
        StretchCase{"NoLogYet", {{"VELDOR.DEF", settings("96/03/05 20:00:00")}}, {}},
        StretchCase{"AWarningAndADoubtfulLink",
                    {{"VELDOR.DEF", settings("96/03/05 20:00:00")},
                     {kToday, login("96/03/05 20:00:00") + logout("96/03/05 21:00:00") + kChat +
                                  login("96/03/05 21:30:00") + logout("96/03/05 22:00:00") + login("") +
                                  logout("96/03/05 23:00:00")}},
                    {"warning 96/03/05 21:30:00 against 96/03/05 21:00:00 at LOG/NF0305.LOG:4",
                     "doubtful  against 96/03/05 22:00:00 at LOG/NF0305.LOG:6"}},
        // The logout expected came in the log of a day on which no run
        // came: the stretch holds it.
        StretchCase{"ExpectedLogoutInADayNotRun",
                    {{"VELDOR.DEF", settings("96/03/02 20:00:00")},
                     {"LOG/NF0302.LOG", login("96/03/02 20:00:00") + logout("96/03/02 21:00:00")},
                     {"LOG/NF0303.LOG", login("96/03/02 21:00:00") + logout("96/03/03 22:00:00")},
                     {kToday, login("96/03/03 22:00:00")}},
                    {}},
        // Yesterday's log, finished, ends without a line end after its
        // logout: that logout counts.
        StretchCase{"AFinishedLogWithoutALastLineEnd",
                    {{"VELDOR.DEF", settings("96/03/04 20:00:00")},
                     {"LOG/NF0304.LOG", login("96/03/04 20:00:00") + screen::kLogout + "96/03/04 21:00:00"},
                     {kToday, login("96/03/04 21:00:00")}},
                    {}}),
    [](const testing::TestParamInfo<StretchCase>& info) { return info.param.name; });

struct FollowCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<Step> steps;
  std::vector<std::string> notices;
  std::vector<std::string> notes;  // each said exactly once on standard error
};
std::ostream& operator<<(std::ostream& os, const FollowCase& c) { return os << c.name; }

class WatchFollow : public testing::TestWithParam<FollowCase> {};

int count(const std::string& text, const std::string& part) {
  int found = 0;
  for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++found;
  return found;
}

// The logs as a terminal program writes them, step by step: each new
// login is checked against the last logout so far, in date order.
TEST_P(WatchFollow, TellsEachNewLinkThatWarnsOrCannotBeChecked) {
  const FollowCase& c = GetParam();
  const Watched watched = watch(c.files, c.steps);
  EXPECT_EQ(watched.notices, c.notices);
  for (const std::string& note : c.notes) EXPECT_EQ(count(watched.errors, note), 1) << note << "\n" << watched.errors;
}

const std::pair<std::string, std::string> kSettings{"VELDOR.DEF", settings("96/03/05 20:00:00")};
const std::string kFirstSession = login("96/03/05 20:00:00") + logout("96/03/05 21:00:00");

INSTANTIATE_TEST_SUITE_P(
    Cases, WatchFollow,
    testing::Values(
        FollowCase{"AnIntrudersLogin",
                   {kSettings, {kToday, kFirstSession}},
                   {append(kToday, kChat + login("96/03/05 21:30:00"))},
                   {"warning 96/03/05 21:30:00 against 96/03/05 21:00:00 at LOG/NF0305.LOG:4"},
                   {}},
        FollowCase{"TheUsersOwnSessions",
                   {kSettings, {kToday, kFirstSession}},
                   {append(kToday, login("96/03/05 21:00:00")), append(kToday, logout("96/03/05 22:00:00")),
                    append(kToday, login("96/03/05 22:00:00"))},
                   {},
                   {}},
        // A line is read once its line end has come, not before.
        FollowCase{"ALoginLineWrittenInPieces",
                   {kSettings, {kToday, kFirstSession}},
                   {append(kToday, kPrevious + "96/03/05 21:3"), kNothing, append(kToday, "0:00\r\n")},
                   {"warning 96/03/05 21:30:00 against 96/03/05 21:00:00 at LOG/NF0305.LOG:3"},
                   {}},
        // The last line, its end not written yet, rewritten in the same
        // length as a whole line: read at once.
        FollowCase{"AnUnendedLastLineRewrittenInTheSameLength",
                   {kSettings, {kToday, kFirstSession + kPrevious + "96/03/05 21:30:0"}},
                   {replace(kToday, kFirstSession + kPrevious + "96/03/05 21:30\r\n")},
                   {"warning 96/03/05 21:30 against 96/03/05 21:00:00 at LOG/NF0305.LOG:3"},
                   {}},
        FollowCase{"ALineWhoseLfComesAfterItsCr",
                   {kSettings, {kToday, kFirstSession + kPrevious + "96/03/05 21:"}},
                   {append(kToday, "00:00\r"), append(kToday, "\n")},
                   {},
                   {}},
        // Logs named by the day a session began: the night's logout goes
        // into the day before's log after midnight, and the next session
        // into the new day's.
        FollowCase{"MidnightInLogsNamedByTheSessionsStart",
                   {kSettings, {kToday, kFirstSession + login("96/03/05 21:00:00")}},
                   {turn_to({1996, 3, 6}), append(kToday, logout("96/03/06 00:10:00")),
                    replace(kTomorrow, login("96/03/06 00:10:00") + logout("96/03/06 01:00:00")),
                    append(kTomorrow, login("96/03/06 02:00:00"))},
                   {"warning 96/03/06 02:00:00 against 96/03/06 01:00:00 at LOG/NF0306.LOG:3"},
                   {}},
        FollowCase{"MidnightInLogsSplitAtMidnight",
                   {kSettings, {kToday, kFirstSession + login("96/03/05 21:00:00")}},
                   {turn_to({1996, 3, 6}), replace(kTomorrow, logout("96/03/06 00:10:00")),
                    append(kTomorrow, login("96/03/06 00:10:00"))},
                   {},
                   {"LOG/NF0306.LOG: note: not there yet; waiting for it"}},
        // The log of the new day that an older year left: its text is not
        // the watch's.
        FollowCase{"MidnightWithLastYearsLogOfTheNewDay",
                   {kSettings, {kToday, kFirstSession}},
                   {[](Stage& stage) {
                      stage.files.add_file(kTomorrow, login("") + logout("95/03/06 23:00:00"));
                      stage.files.set_modified(kTomorrow, {1995, 3, 6});
                      stage.clock.date = {1996, 3, 6};
                    },
                    append(kTomorrow, login("96/03/05 21:00:00"))},
                   {},
                   {}},
        FollowCase{"ATodaysLogThatComesLater",
                   {kSettings},
                   {kNothing, kNothing, replace(kToday, kFirstSession + login("96/03/05 21:30:00"))},
                   {"warning 96/03/05 21:30:00 against 96/03/05 21:00:00 at LOG/NF0305.LOG:3"},
                   {"LOG/NF0305.LOG: note: not there yet; waiting for it"}},
        FollowCase{"ReplacedByTheSameTextAndMore",
                   {kSettings, {kToday, kFirstSession}},
                   {replace(kToday, kFirstSession + login("96/03/05 21:00:00") + logout("96/03/05 22:00:00"))},
                   {},
                   {}},
        FollowCase{"CutShortAndWrittenAgain",
                   {kSettings, {kToday, kFirstSession + login("96/03/05 21:00:00") + logout("96/03/05 22:00:00")}},
                   {replace(kToday, kChat), append(kToday, login("96/03/05 22:00:00") + logout("96/03/05 23:00:00"))},
                   {},
                   {"LOG/NF0305.LOG: note: no longer holds the text read so far; reading it again from its start"}},
        FollowCase{"ReplacedByALogWithAnIntruder",
                   {kSettings, {kToday, kFirstSession}},
                   {replace(kToday, kChat + kFirstSession + login("96/03/05 21:30:00"))},
                   {"warning 96/03/05 21:30:00 against 96/03/05 21:00:00 at LOG/NF0305.LOG:4"},
                   {"LOG/NF0305.LOG: note: no longer holds the text read so far; reading it again from its start"}},
        // The same length: the print of what was read tells it.
        FollowCase{"ReplacedByALogOfTheSameLength",
                   {kSettings,
                    {kToday, kFirstSession + std::string(login("96/03/05 21:30:00").size() - 2, 'x') + "\r\n"}},
                   {replace(kToday, kFirstSession + login("96/03/05 21:30:00"))},
                   {"warning 96/03/05 21:30:00 against 96/03/05 21:00:00 at LOG/NF0305.LOG:3"},
                   {"LOG/NF0305.LOG: note: no longer holds the text read so far; reading it again from its start"}},
        // The stretch's first login, still open, read again.
        FollowCase{"ReplacedDuringTheFirstSession",
                   {kSettings, {kToday, login("96/03/05 20:00:00")}},
                   {replace(kToday, kChat + login("96/03/05 20:00:00")), append(kToday, logout("96/03/05 21:00:00")),
                    append(kToday, login("96/03/05 21:00:00"))},
                   {},
                   {"LOG/NF0305.LOG: note: no longer holds the text read so far; reading it again from its start"}},
        FollowCase{"ReplacedInTheMiddleOfASession",
                   {kSettings, {kToday, kFirstSession + login("96/03/05 21:00:00")}},
                   {replace(kToday, kChat + kFirstSession + login("96/03/05 21:00:00") + logout("96/03/05 22:00:00")),
                    append(kToday, login("96/03/05 22:00:00"))},
                   {},
                   {}},
        FollowCase{"DeletedAndBackWithTheSameText",
                   {kSettings, {kToday, kFirstSession}},
                   {[](Stage& stage) { stage.files.remove_file(kToday); }, kNothing,
                    replace(kToday, kFirstSession + login("96/03/05 21:00:00"))},
                   {},
                   {"LOG/NF0305.LOG: note: gone; waiting for it to come back"}},
        // Waited for, it comes as another user's: said too.
        FollowCase{"AnAwaitedLogThatAnotherUserWrites",
                   {kSettings},
                   {kNothing,
                    [](Stage& stage) {
                      stage.files.add_file(kToday, kFirstSession + login("96/03/05 21:30:00"));
                      stage.files.set_owner(kToday, 1001);
                    },
                    kNothing},
                   {},
                   {"LOG/NF0305.LOG: note: not there yet; waiting for it",
                    "LOG/NF0305.LOG: note: not trusted: it belongs to another user"}},
        // Another user's FIFO under today's log's name: his, as a run says.
        FollowCase{"AnotherUsersFifo",
                   {kSettings},
                   {[](Stage& stage) {
                      stage.files.add_special(kToday);
                      stage.files.set_owner(kToday, 1001);
                    },
                    kNothing},
                   {},
                   {"LOG/NF0305.LOG: note: not trusted: it belongs to another user"}},
        // Another user swaps his FIFO in and out of today's log's name at
        // every open: the log changes under the watch, which says so once
        // and reads nothing of it meanwhile.
        FollowCase{"ALogSwappedInAndOutAtEveryOpen",
                   {kSettings, {kToday, kFirstSession}},
                   {[](Stage& stage) {
                      const std::string text = stage.files.contents(kToday) + login("96/03/05 21:30:00");
                      stage.files.on_describe(
                          kToday, -1,
                          [](MemoryFileSystem& files) {
                            files.remove_file(kToday);
                            files.add_special(kToday);
                            files.set_owner(kToday, 1001);
                          },
                          [text](MemoryFileSystem& files) {
                            files.remove_file(kToday);
                            files.add_file(kToday, text);
                          });
                    },
                    kNothing},
                   {},
                   {"LOG/NF0305.LOG: note: not trusted: it changed while it was opened, three times running"}},
        FollowCase{"ALogThatOthersCouldWrite",
                   {kSettings, {kToday, kFirstSession}},
                   {[](Stage& stage) { stage.files.set_owner(kToday, 1001); }, kNothing,
                    append(kToday, login("96/03/05 21:30:00"))},
                   {},
                   {"LOG/NF0305.LOG: note: not trusted: it belongs to another user"}}),
    [](const testing::TestParamInfo<FollowCase>& info) { return info.param.name; });

struct ClockStepCase {
  const char* name;
  platform::Date start;
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<Step> steps;
  std::vector<std::string> notices;
  int status;  // with --verdict-status
};
std::ostream& operator<<(std::ostream& os, const ClockStepCase& c) { return os << c.name; }

class WatchClockSteps : public testing::TestWithParam<ClockStepCase> {};

// The clock steps during the watch (a time sync near midnight, a clock set
// by hand), while the logs are named by it and the host's times are right.
// A log that the watch has read goes on from where it was read to; a log
// that it reaches as the clock steps to a day other than the next holds
// lines that are not the watch's: those that sort before the logout
// expected are passed over, and each line from the first that does not is
// checked.  No line is checked twice, and an intruder still warns.
TEST_P(WatchClockSteps, ReadsEachLineOnceAndChecksEveryNewOne) {
  const ClockStepCase& c = GetParam();
  const Watched watched = watch(c.files, c.steps, true, c.start);
  EXPECT_EQ(watched.notices, c.notices) << watched.errors;
  EXPECT_EQ(watched.status, c.status) << watched.errors;
}

const std::string k1218 = "LOG/NF1218.LOG";
const std::string k1219 = "LOG/NF1219.LOG";
const std::string k1220 = "LOG/NF1220.LOG";
const std::string k1221 = "LOG/NF1221.LOG";
const std::string k1222 = "LOG/NF1222.LOG";
// The record, and the sessions of 12-20 after it.
const std::pair<std::string, std::string> kSettings1220{"VELDOR.DEF", settings("2026/12/20 21:00:00")};
const std::string kEvening1220 = login("2026/12/20 21:00:00") + logout("2026/12/20 22:10:00");
// Old sessions, of the days before the record, in the logs of those days.
const std::string kOld1218 = login("2026/12/17 20:00:00") + logout("2026/12/18 21:00:00");
const std::string kOld1219 = login("2026/12/18 21:00:00") + logout("2026/12/19 22:00:00");

INSTANTIATE_TEST_SUITE_P(
    Cases, WatchClockSteps,
    testing::Values(
        // Begun at 00:22 on 12-21; the clock steps back to 23:58 on 12-20,
        // and the user's next session goes into 12-20's log; then the clock
        // is right again and the next one goes into 12-21's.
        ClockStepCase{"BackAcrossMidnightAndForwardAgain",
                      {2026, 12, 21},
                      {kSettings1220,
                       {k1220, kEvening1220 + login("2026/12/20 22:10:00") + logout("2026/12/20 23:50:00")},
                       {k1221, login("2026/12/20 23:50:00") + logout("2026/12/21 00:20:00")}},
                      {turn_to({2026, 12, 20}), append(k1220, kChat),
                       append(k1220, login("2026/12/21 00:20:00") + logout("2026/12/21 00:40:00")),
                       turn_to({2026, 12, 21}), append(k1221, login("2026/12/21 00:40:00"))},
                      {},
                      check::kExitOk},
        // The clock, fast, passed midnight during a session; it steps
        // back, and that session's logout goes on in the log named for its
        // start, before the next session goes into 12-20's.
        ClockStepCase{"BackAcrossMidnightDuringASession",
                      {2026, 12, 21},
                      {kSettings1220,
                       {k1220, kEvening1220 + login("2026/12/20 22:10:00") + logout("2026/12/20 23:50:00")},
                       {k1221, login("2026/12/20 23:50:00")}},
                      {turn_to({2026, 12, 20}), append(k1221, logout("2026/12/21 00:20:00")),
                       append(k1220, login("2026/12/21 00:20:00")), append(k1220, logout("2026/12/21 00:40:00")),
                       turn_to({2026, 12, 21}), append(k1221, login("2026/12/21 00:40:00"))},
                      {},
                      check::kExitOk},
        ClockStepCase{"BackAcrossMidnightAndAnIntruderAfter",
                      {2026, 12, 21},
                      {kSettings1220, {k1220, kEvening1220}, {k1221, login("2026/12/20 22:10:00")}},
                      {turn_to({2026, 12, 20}), append(k1220, kChat), append(k1221, logout("2026/12/21 00:30:00")),
                       turn_to({2026, 12, 21}), append(k1221, login("2026/12/21 01:00:00"))},
                      {"warning 2026/12/21 01:00:00 against 2026/12/21 00:30:00 at LOG/NF1221.LOG:3"},
                      check::kExitWarning},
        // Begun on 12-20; the clock steps back to 12-18, whose log holds
        // an old session, and a session is appended to it.
        ClockStepCase{"BackTwoDaysWithALineAppended",
                      {2026, 12, 20},
                      {kSettings1220, {k1218, kOld1218}, {k1220, kEvening1220}},
                      {turn_to({2026, 12, 18}), append(k1218, kChat)},
                      {},
                      check::kExitOk},
        ClockStepCase{"BackTwoDaysWithTheUsersSession",
                      {2026, 12, 20},
                      {kSettings1220, {k1218, kOld1218}, {k1220, kEvening1220}},
                      {turn_to({2026, 12, 18}), append(k1218, kChat),
                       append(k1218, login("2026/12/20 22:10:00") + logout("2026/12/20 23:00:00")),
                       append(k1218, login("2026/12/20 23:00:00"))},
                      {},
                      check::kExitOk},
        ClockStepCase{"BackTwoDaysWithAnIntrudersLogin",
                      {2026, 12, 20},
                      {kSettings1220, {k1218, kOld1218}, {k1220, kEvening1220}},
                      {turn_to({2026, 12, 18}), append(k1218, login("2026/12/20 23:30:00"))},
                      {"warning 2026/12/20 23:30:00 against 2026/12/20 22:10:00 at LOG/NF1218.LOG:3"},
                      check::kExitWarning},
        // The clock's step comes to the watch at the wake of the line
        // appended; the log, last year's or kept by a machine whose clock
        // is right, was changed before its day: the lines appended are
        // checked all the same.
        ClockStepCase{"BackTwoDaysOntoAnOlderLogAndAnIntrudersLoginAtOnce",
                      {2026, 12, 20},
                      {kSettings1220, {k1218, kChat}, {k1220, kEvening1220}},
                      {at_once({turn_to({2026, 12, 18}), append(k1218, login("2026/12/20 23:30:00")),
                                dated(k1218, {2025, 12, 18})})},
                      {"warning 2026/12/20 23:30:00 against 2026/12/20 22:10:00 at LOG/NF1218.LOG:2"},
                      check::kExitWarning},
        // A session begun after midnight by the clock ends in the log of
        // two days back, and an intruder's login follows it.
        ClockStepCase{"BackTwoDaysTheUsersLogoutThenAnIntrudersLogin",
                      {2026, 12, 21},
                      {kSettings1220, {k1219, kOld1219}, {k1220, kEvening1220}, {k1221, login("2026/12/20 22:10:00")}},
                      {at_once({turn_to({2026, 12, 19}), append(k1219, logout("2026/12/21 00:05:00")),
                                dated(k1219, {2026, 12, 17})}),
                       append(k1219, login("2026/12/21 02:00:00"))},
                      {"warning 2026/12/21 02:00:00 against 2026/12/21 00:05:00 at LOG/NF1219.LOG:4"},
                      check::kExitWarning},
        // The user's own login, which shows the logout expected, is the
        // first line the watch sees of the log.
        ClockStepCase{"BackTwoDaysTheUsersLoginAtOnce",
                      {2026, 12, 20},
                      {kSettings1220, {k1218, kOld1218}, {k1220, kEvening1220}},
                      {at_once({turn_to({2026, 12, 18}), append(k1218, login("2026/12/20 22:10:00")),
                                dated(k1218, {2026, 12, 16})}),
                       append(k1218, logout("2026/12/20 23:00:00")), append(k1218, login("2026/12/20 23:00:00"))},
                      {},
                      check::kExitOk},
        // Past the next midnight while the clock stands back: 12-19's log
        // holds that day's old sessions, not the watch's.
        ClockStepCase{"BackTwoDaysThenOnOverMidnight",
                      {2026, 12, 20},
                      {kSettings1220, {k1218, kOld1218}, {k1219, kOld1219}, {k1220, kEvening1220}},
                      {turn_to({2026, 12, 18}), append(k1218, login("2026/12/20 22:10:00")),
                       turn_to({2026, 12, 19}), append(k1218, logout("2026/12/20 23:00:00")),
                       append(k1219, login("2026/12/20 23:00:00")), append(k1219, logout("2026/12/20 23:30:00")),
                       append(k1219, login("2026/12/21 00:30:00"))},
                      {"warning 2026/12/21 00:30:00 against 2026/12/20 23:30:00 at LOG/NF1219.LOG:5"},
                      check::kExitWarning},
        ClockStepCase{"BackThreeDaysThenOverMidnightWithALineAppended",
                      {2026, 12, 20},
                      {kSettings1220, {k1218, kOld1218}, {k1220, kEvening1220}},
                      {turn_to({2026, 12, 17}), turn_to({2026, 12, 18}), append(k1218, kChat)},
                      {},
                      check::kExitOk},
        // The clock steps two days ahead, where an older log of the day
        // stands: its text is passed over, the new sessions are checked.
        ClockStepCase{"ForwardTwoDaysWithTheUsersSession",
                      {2026, 12, 20},
                      {kSettings1220, {k1220, kEvening1220}, {k1222, kOld1218}},
                      {turn_to({2026, 12, 22}), append(k1222, kChat),
                       append(k1222, login("2026/12/20 22:10:00") + logout("2026/12/20 23:00:00")),
                       append(k1222, login("2026/12/20 23:00:00"))},
                      {},
                      check::kExitOk},
        ClockStepCase{"ForwardTwoDaysWithAnIntrudersLogin",
                      {2026, 12, 20},
                      {kSettings1220, {k1220, kEvening1220}, {k1222, kOld1218}},
                      {turn_to({2026, 12, 22}), replace(k1221, login("2026/12/20 23:30:00"))},
                      {"warning 2026/12/20 23:30:00 against 2026/12/20 22:10:00 at LOG/NF1221.LOG:1"},
                      check::kExitWarning},
        // A login that shows an earlier time, appended after the first
        // line checked, is doubtful as ever.
        ClockStepCase{"BackTwoDaysThenAnEarlierTime",
                      {2026, 12, 20},
                      {kSettings1220, {k1218, kOld1218}, {k1220, kEvening1220}},
                      {turn_to({2026, 12, 18}),
                       append(k1218, login("2026/12/20 22:10:00") + logout("2026/12/20 23:00:00")),
                       append(k1218, login("2026/12/20 22:30:00"))},
                      {"doubtful 2026/12/20 22:30:00 against 2026/12/20 23:00:00 at LOG/NF1218.LOG:5"},
                      check::kExitDoubtful}),
    [](const testing::TestParamInfo<ClockStepCase>& info) { return info.param.name; });

// Six weeks of a watch over the user's own sessions, under a clock that
// steps: each evening a session; each night a session that a fast clock
// began after midnight, which a time sync then steps back before, and the
// next session begun before midnight again; every fifth day the clock set
// back two days by hand for a session.  The logs are named by the clock,
// each session written in the log named for its start; the host's times
// are right.  No notice comes, and an intruder's login at the end warns.
TEST(Watch, SixWeeksUnderAClockThatSteps) {
  const platform::Date first{2026, 12, 20};
  const auto log_of = [](const platform::Date& day) {
    char name[32];
    std::snprintf(name, sizeof name, "LOG/NF%02d%02d.LOG", day.month % 100, day.day % 100);
    return std::string(name);
  };
  const auto at = [](const platform::Date& day, const char* time) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %s", day.year % 10000, day.month % 100, day.day % 100, time);
    return std::string(text);
  };
  std::string last = at(first, "20:00:00");
  std::vector<Step> steps;
  platform::Date day = first;
  // A session whose lines go into the log of `named`.
  const auto session = [&](const platform::Date& named, const std::string& logout_at) {
    steps.push_back(write_on(log_of(named), kChat + login(last)));
    last = logout_at;
    steps.push_back(write_on(log_of(named), logout(last)));
  };
  for (int n = 0; n < 42; ++n) {
    day = check::days_after(first, n);
    const platform::Date next = check::days_after(day, 1);
    steps.push_back(turn_to(day));
    session(day, at(day, "21:00:00"));
    if (n % 5 == 4) {
      const platform::Date back = check::days_before(day, 2);
      steps.push_back(turn_to(back));
      session(back, at(day, "22:00:00"));
      steps.push_back(turn_to(day));
    }
    steps.push_back(turn_to(next));
    steps.push_back(write_on(log_of(next), login(last)));
    steps.push_back(turn_to(day));
    last = at(day, "23:55:00");
    steps.push_back(write_on(log_of(next), logout(last)));
    session(day, at(day, "23:58:00"));
  }
  const platform::Date after = check::days_after(day, 1);
  for (const bool intruder : {false, true}) {
    std::vector<Step> played = steps;
    played.push_back(turn_to(after));
    played.push_back(write_on(log_of(after), login(intruder ? at(after, "00:30:00") : last)));
    const Watched watched =
        watch({{"VELDOR.DEF", settings(at(first, "20:00:00"))}, {log_of(first), kChat}}, played, true, first);
    const std::vector<std::string> warned{"warning " + at(after, "00:30:00") + " against " + last + " at " +
                                          log_of(after) + ":3"};
    EXPECT_EQ(watched.notices, intruder ? warned : std::vector<std::string>{}) << watched.errors;
    EXPECT_EQ(watched.status, intruder ? check::kExitWarning : check::kExitOk) << watched.errors;
  }
}

// A watch that runs for weeks, its clock stepping back and forth, keeps
// the logs of the days near the clock's and forgets the others.
TEST(FollowedDays, KeepsTheDaysNearTheClocksAndForgetsTheRest) {
  check::FollowedDays days;
  const platform::Date start{2026, 12, 20};
  for (int day = 0; day < 200; ++day) {
    check::FollowedLog log;
    log.date = check::days_after(start, day);
    log.offset = day;
    days.keep(log);
    days.keep(log);  // the same day again: in place of the first
    days.forget_far_from(log.date);
  }
  const platform::Date last = check::days_after(start, 199);
  EXPECT_EQ(days.logs().size(), static_cast<std::size_t>(check::kDaysFollowed) + 1);
  ASSERT_NE(days.find(check::days_before(last, check::kDaysFollowed)), nullptr);
  EXPECT_EQ(days.find(check::days_before(last, check::kDaysFollowed))->offset, 199 - check::kDaysFollowed);
  EXPECT_EQ(days.find(check::days_before(last, check::kDaysFollowed + 1)), nullptr);
  days.forget_far_from(check::days_before(last, 2 * check::kDaysFollowed));  // the clock set back
  EXPECT_EQ(days.logs().size(), 1u);
  EXPECT_NE(days.find(check::days_before(last, check::kDaysFollowed)), nullptr);
}

// A notice shares the screen with the terminal program: two lines in one
// write, which move no cursor and clear nothing, that leave the colours as
// they were; a warning rings the bells.
TEST(WatchNotice, IsTwoLinesInOneWriteThatLeaveTheScreenAsItWas) {
  Stage stage;
  stage.files.add_file("VELDOR.DEF", settings("96/03/05 20:00:00"));
  stage.files.add_file(kToday, kFirstSession + login("96/03/05 21:30:00") + logout("96/03/05 22:00:00") + login(""));
  ScriptedWait wait(stage, {});
  check::RunOptions options;
  options.watch = true;
  check::watch_logs(options, stage.services, wait);
  const std::vector<std::string>& writes = stage.files.output_writes();
  ASSERT_EQ(writes.size(), 2u);
  for (const std::string& notice : writes) {
    EXPECT_EQ(notice.front(), '\r');
    EXPECT_EQ(notice.substr(notice.size() - 6), "\x1B[0m\r\n");
    EXPECT_EQ(count(notice, "\n"), 2);
    for (std::size_t at = 0; (at = notice.find("\x1B[", at)) != std::string::npos; ++at) {
      const std::size_t final_byte = notice.find_first_not_of("0123456789;", at + 2);
      EXPECT_EQ(notice[final_byte], 'm') << "a sequence that is no colour at " << at;
    }
  }
  EXPECT_EQ(count(writes[0], "\a"), 5);
  EXPECT_EQ(count(writes[1], "\a"), 0);
  EXPECT_EQ(wait.watched, kToday);
}

TEST(Watch, NeverWritesVeldorDef) {
  Stage stage;
  const std::string before = settings("96/03/05 20:00:00");
  stage.files.add_file("VELDOR.DEF", before);
  stage.files.add_file(kToday, kFirstSession);
  ScriptedWait wait(stage, {append(kToday, login("96/03/05 21:00:00") + logout("96/03/05 22:00:00"))});
  check::RunOptions options;
  options.watch = true;
  EXPECT_EQ(check::watch_logs(options, stage.services, wait), 0);
  EXPECT_EQ(stage.files.contents("VELDOR.DEF"), before);
  EXPECT_EQ(stage.files.syncs("VELDOR.DEF"), 0);
  EXPECT_EQ(stage.files.open_count("VELDOR.DEF"), 1);
}

// With --verdict-status the status tells what the whole watch saw; a
// login whose time is earlier than expected is judged at the end.
TEST(Watch, VerdictStatusTellsTheWorstLinkSeen) {
  struct Case {
    std::string added;
    bool verdict_status;
    int status;
  };
  for (const Case& c : {Case{login("96/03/05 21:00:00"), true, 0}, Case{login("96/03/05 21:30:00"), true, 4},
                        Case{login("96/03/05 21:30:00"), false, 0}, Case{login(""), true, 5},
                        Case{login("96/03/05 20:30:00"), true, 5},
                        Case{login("") + logout("96/03/05 22:00:00") + login("96/03/05 23:00:00"), true, 4}}) {
    const Watched watched = watch({kSettings, {kToday, kFirstSession}}, {append(kToday, c.added)}, c.verdict_status);
    EXPECT_EQ(watched.status, c.status) << c.added;
  }
  // A log that the watch cannot trust as it ends may hold logins that
  // nobody checked; one that it trusts again was read.
  const auto distrust = [](Stage& stage) { stage.files.set_owner(kToday, 1001); };
  const auto trust = [](Stage& stage) { stage.files.set_owner(kToday, MemoryFileSystem::kUser); };
  EXPECT_EQ(watch({kSettings, {kToday, kFirstSession}}, {distrust}, true).status, 5);
  EXPECT_EQ(watch({kSettings, {kToday, kFirstSession}}, {distrust, trust, kNothing}, true).status, 0);
  // A watch that read no log at all (the log folder missing) saw nothing:
  // no all clear.
  EXPECT_EQ(watch({kSettings}, {kNothing}, true).status, 5);
  EXPECT_EQ(watch({kSettings}, {kNothing}, false).status, 0);
}

// A log rewritten in steps, as an editor or a copy may do it: cut to
// nothing, a pause, its old text written again in two parts, then a new
// login of the user.  The lines read before are passed over across the
// looks, and the rewrite warns of nothing; where one login's time changed
// in it, that login is told, and the watch ends with the warning.
TEST(Watch, ALogRewrittenInStepsTellsOnlyWhatChanged) {
  const std::string second = login("96/03/05 21:00:00") + logout("96/03/05 22:00:00");
  const std::string changed = login("96/03/05 21:30:00") + logout("96/03/05 22:00:00");
  const std::string again = "LOG/NF0305.LOG: note: no longer holds the text read so far; reading it again from its start";
  struct Case {
    const char* name;
    std::string written_again;
    std::vector<std::string> notices;
    int status;
  };
  for (const Case& c : {Case{"the same text", second, {}, check::kExitOk},
                        Case{"one login changed", changed,
                             {"warning 96/03/05 21:30:00 against 96/03/05 21:00:00 at LOG/NF0305.LOG:3"},
                             check::kExitWarning}}) {
    const Watched watched = watch({kSettings, {kToday, kFirstSession + second}},
                                  {replace(kToday, ""), kNothing, append(kToday, kFirstSession),
                                   append(kToday, c.written_again), append(kToday, login("96/03/05 22:00:00"))},
                                  true);
    EXPECT_EQ(watched.notices, c.notices) << c.name;
    EXPECT_EQ(watched.status, c.status) << c.name << "\n" << watched.errors;
    EXPECT_EQ(count(watched.errors, again), 1) << c.name << "\n" << watched.errors;
  }
}

// A line that a terminal program writes on for long without its line end
// (a transfer shown as text) costs the watch what its bytes cost: where
// the last line end lies is searched on from where the last look stopped,
// so across 512 looks the line is read about once (read again from its
// end at each look, it would cost 128 times as much).  The same bytes as
// lines of their own are the yardstick, and the login after the line is
// told all the same.
TEST(Watch, ALineThatGrowsWithoutItsLineEndIsReadAboutOnce) {
  const std::string piece(4094, 'x');
  auto watch_in_pieces = [&](const std::string& ending) {
    std::vector<Step> steps;
    for (int i = 0; i < 512; ++i) steps.push_back(append(kToday, piece + ending));
    steps.push_back(append(kToday, "\r\n" + login("96/03/05 21:30:00")));
    return watch({kSettings, {kToday, kFirstSession}}, steps);
  };
  const Watched unended = watch_in_pieces("xx");
  const Watched lines = watch_in_pieces("\r\n");
  const std::size_t appended = 512 * 4096;
  EXPECT_GE(lines.bytes_read_today, appended);
  EXPECT_LE(unended.bytes_read_today, 2 * lines.bytes_read_today)
      << unended.bytes_read_today << " against " << lines.bytes_read_today;
  EXPECT_EQ(unended.notices,
            std::vector<std::string>{"warning 96/03/05 21:30:00 against 96/03/05 21:00:00 at LOG/NF0305.LOG:4"});
  EXPECT_EQ(lines.notices,
            std::vector<std::string>{"warning 96/03/05 21:30:00 against 96/03/05 21:00:00 at LOG/NF0305.LOG:516"});
}

TEST(Watch, AFailureBeforeTheWatchEndsWithTheRunsStatus) {
  for (const auto& [files, status] :
       std::vector<std::pair<std::vector<std::pair<std::string, std::string>>, int>>{
           {{}, check::kExitOpenFailed}, {{{"VELDOR.DEF", "*d\r\nLOG/\r\n"}}, check::kExitReadFailed}}) {
    Stage stage;
    for (const auto& [path, bytes] : files) stage.files.add_file(path, bytes);
    ScriptedWait wait(stage, {});
    check::RunOptions options;
    options.watch = true;
    EXPECT_EQ(check::watch_logs(options, stage.services, wait), status);
    EXPECT_EQ(wait.watched, "") << "the watch began";
  }
}

}  // namespace
