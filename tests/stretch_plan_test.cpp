// A stretch planned by hand and judged: the plan alone says which logs are
// read and where each begins; and what a watch's walk hands over of each
// log it read.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "check/stretch.h"
#include "harness.h"
#include "screen_texts.h"

using check::Result;

namespace {

using check::Verdict;

const std::string kRecord = "96/03/03 08:00:00";
const std::string kForged = "96/03/03 09:00:00";  // a login that does not follow the record
const std::string kEvening = "96/03/04 22:00:00";
const std::string kNight = "96/03/05 01:00:00";

std::string login(const std::string& time) { return screen::kPrevious + time + "\r\n"; }
std::string logout(const std::string& time) { return screen::kLogout + time + "\r\n"; }

// Before the place: an intruder's session, then the user's logout that
// the record holds.
const std::string kBeforePlace = login(kForged) + logout(kRecord);

struct PlanCase {
  const char* name;
  std::vector<check::PlannedLog> logs;
  Verdict verdict;
  std::string shown_host;  // the login time of the link shown: the first, or the one that warns
};

TEST(StretchPlan, JudgesTheLogsThePlanNamesFromWhereEachBegins) {
  const auto place = static_cast<std::int64_t>(kBeforePlace.size());
  const std::vector<PlanCase> cases = {
      {"from the place on", {{{1996, 3, 4}, place, 0}, {{1996, 3, 5}, 0, 0}}, Verdict::ok, kRecord},
      {"the log before the place too", {{{1996, 3, 4}, 0, 0}, {{1996, 3, 5}, 0, 0}}, Verdict::warning, kForged},
      {"a log left out of the plan is not read",
       {{{1996, 3, 5}, 0, 0}},
       Verdict::warning,
       kEvening},
      {"lines before where they count pass by the chain",
       {{{1996, 3, 4}, 0, place}, {{1996, 3, 5}, 0, 0}},
       Verdict::ok,
       kRecord},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.name);
    Stage stage;
    stage.files.add_file("VELDOR.DEF", "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n" + kRecord + "\r\n*z\r\n");
    stage.files.add_file("LOG/NF0304.LOG", kBeforePlace + login(kRecord) + logout(kEvening));
    stage.files.add_file("LOG/NF0305.LOG", login(kEvening) + logout(kNight));
    check::Settings settings;
    ASSERT_EQ(check::read_settings(stage.services, "VELDOR.DEF", settings), Result::ok);
    check::StretchPlan plan;
    plan.start = c.logs.front().date;
    plan.logs = c.logs;
    check::StretchCheck checked;
    ASSERT_EQ(check::check_plan(stage.services, settings, {1996, 3, 5}, plan, checked), Result::ok);
    EXPECT_EQ(checked.verdict, c.verdict);
    EXPECT_EQ(std::string(checked.shown.host.text(), checked.shown.host.size()), c.shown_host);
    // Whatever was judged, the next run begins after the last logout.
    EXPECT_EQ(std::string(checked.closing.logout.text(), checked.closing.logout.size()), kNight);
    EXPECT_TRUE(checked.closing.place.set);
    EXPECT_EQ(checked.closing.place.offset, static_cast<std::int64_t>((login(kEvening) + logout(kNight)).size()));
    EXPECT_EQ(stage.files.open_handles(), 0);
  }
}

// Today's log, named by a clock that stands before the last run's place:
// its lines count from the first that does not sort before the logout
// expected, so its sessions checked before leave no link, and nothing is
// recorded; read whole, its old session is taken as a link.
TEST(StretchPlan, TodaysLogFromTheLogoutExpected) {
  for (const bool from_expected : {true, false}) {
    SCOPED_TRACE(from_expected);
    Stage stage;
    stage.files.add_file("VELDOR.DEF", "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n" + kNight + "\r\n*z\r\n");
    stage.files.add_file("LOG/NF0305.LOG", login(kRecord) + logout(kEvening));
    check::Settings settings;
    ASSERT_EQ(check::read_settings(stage.services, "VELDOR.DEF", settings), Result::ok);
    check::StretchPlan plan;
    plan.start = {1996, 3, 5};
    plan.logs = {check::PlannedLog{{1996, 3, 5}, 0, 0, from_expected}};
    check::StretchCheck checked;
    ASSERT_EQ(check::check_plan(stage.services, settings, {1996, 3, 5}, plan, checked), Result::ok);
    EXPECT_EQ(checked.verdict, Verdict::doubtful);
    EXPECT_EQ(checked.shown.set, !from_expected);
    EXPECT_EQ(checked.closing.logout.empty(), from_expected);
  }
}

// A watch's walk reads the planned logs one at a time and hands over each,
// but keeps the lines and the chain before them only of today's log and
// the day before's, which the watch follows, and the chain after a log
// only where new links came: a place weeks old keeps no more than two
// days of lines.
TEST(StretchWalk, HandsOverEachLogKeepingLinesOfTheTwoFollowed) {
  Stage stage;
  const std::string chat = "hello\r\n";
  stage.files.add_file("VELDOR.DEF", "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n" + kRecord + "\r\n*z\r\n");
  stage.files.add_file("LOG/NF0303.LOG", chat + logout(kRecord));  // holds the record
  stage.files.add_file("LOG/NF0304.LOG", chat);
  stage.files.add_file("LOG/NF0305.LOG", login(kForged) + logout(kNight));  // an intruder today
  check::Settings settings;
  ASSERT_EQ(check::read_settings(stage.services, "VELDOR.DEF", settings), Result::ok);
  check::WatchWalk walk(stage.services, settings, {1996, 3, 5});
  ASSERT_EQ(walk.plan(), Result::ok);
  EXPECT_TRUE(walk.take_reads().empty()) << "the look back found the record two days back: nothing judged yet";
  std::vector<check::LogRead> reads;
  while (!walk.done()) {
    ASSERT_EQ(walk.read_next(), Result::ok);
    std::vector<check::LogRead> taken = walk.take_reads();
    ASSERT_EQ(taken.size(), 1u) << "a log at a time";
    reads.push_back(std::move(taken.front()));
  }
  ASSERT_EQ(reads.size(), 3u);
  bool from_record = true;
  const check::Chain chain = walk.finish(stage.services, from_record);
  EXPECT_FALSE(from_record);
  const check::LogRead& oldest = reads[0];
  EXPECT_TRUE(oldest.fed);
  EXPECT_TRUE(oldest.lines.empty()) << "the watch does not follow the log of two days back";
  EXPECT_FALSE(oldest.before.has_value());
  const check::LogRead& day_before = reads[1];
  EXPECT_FALSE(day_before.fed);
  EXPECT_EQ(day_before.end, static_cast<std::int64_t>(chat.size()));
  EXPECT_TRUE(day_before.before.has_value());
  EXPECT_FALSE(day_before.after.has_value()) << "no link came with it";
  const check::LogRead& today = reads[2];
  EXPECT_EQ(today.lines.size(), 2u);
  ASSERT_TRUE(today.before.has_value());
  EXPECT_EQ(today.before->warnings(), 0);
  ASSERT_TRUE(today.after.has_value());
  EXPECT_EQ(today.after->warnings(), 1);
  EXPECT_EQ(chain.warnings(), 1);
}

}  // namespace
