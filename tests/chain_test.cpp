#include "check/chain.h"
#include "check/stamps.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using check::Chain;
using check::Verdict;

// A day as the log shows it: "L<time>" a login whose host reports <time>,
// "O<time>" a logout, "R" a restart (a logout that holds the record).
struct ChainCase {
  const char* name;
  std::string record;
  std::vector<std::string> day;
  Verdict verdict;
  std::string host;      // the link shown
  std::string expected;
};
std::ostream& operator<<(std::ostream& os, const ChainCase& c) { return os << c.name; }

class ChainTest : public testing::TestWithParam<ChainCase> {};

TEST_P(ChainTest, ChecksEveryLink) {
  const ChainCase& c = GetParam();
  Chain chain(c.record.c_str());
  for (const std::string& line : c.day) {
    const std::string time = line.substr(1) + "\n";
    if (line[0] == 'L') chain.login(time.c_str());
    if (line[0] == 'O') chain.logout(time.c_str());
    if (line[0] == 'R') chain.restart();
  }
  EXPECT_EQ(chain.verdict(), c.verdict);
  EXPECT_EQ(std::string(chain.shown_host()), c.host);
  EXPECT_EQ(std::string(chain.shown_expected()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChainTest,
    testing::Values(
        ChainCase{"OneSession", "08:00\n", {"L08:00", "O09:00"}, Verdict::ok, "08:00\n", "08:00\n"},
        ChainCase{"TwoSessions", "08:00\n", {"L08:00", "O09:00", "L09:00", "O10:00"}, Verdict::ok, "08:00\n", "08:00\n"},
        ChainCase{"ThreeSessionsIntruderBeforeTheFirst", "08:00\n",
                  {"L08:30", "O09:00", "L09:00", "O10:00", "L10:00", "O11:00"}, Verdict::warning, "08:30\n", "08:00\n"},
        ChainCase{"ThreeSessionsIntruderBetween", "08:00\n",
                  {"L08:00", "O09:00", "L09:30", "O10:00", "L10:00", "O11:00"}, Verdict::warning, "09:30\n", "09:00\n"},
        ChainCase{"ThreeSessionsIntruderBeforeTheLast", "08:00\n",
                  {"L08:00", "O09:00", "L09:00", "O10:00", "L10:30", "O11:00"}, Verdict::warning, "10:30\n", "10:00\n"},
        ChainCase{"EarlierTimeIsDoubtful", "08:00\n", {"L07:00", "O09:00"}, Verdict::doubtful, "07:00\n", "08:00\n"},
        ChainCase{"WarningOutweighsDoubt", "08:00\n", {"L07:00", "O09:00", "L09:30"}, Verdict::warning, "09:30\n", "09:00\n"},
        ChainCase{"NoLogin", "08:00\n", {"O09:00"}, Verdict::doubtful, "", "08:00\n"},
        ChainCase{"LoginWithoutATime", "08:00\n", {"L"}, Verdict::doubtful, "\n", "08:00\n"},
        // A dropped connection leaves no logout line: the next login cannot
        // be checked, and is not taken for an intrusion either.
        ChainCase{"LogoutLineLost", "08:00\n", {"L08:00", "L09:00", "O10:00"}, Verdict::doubtful, "09:00\n", "08:00\n"},
        ChainCase{"LogoutWithoutATime", "08:00\n", {"L08:00", "O", "L09:00"}, Verdict::doubtful, "09:00\n", "\n"},
        // A logout with no login since the logout before: the log lost a
        // login line (begun after the login, say), and with it the link
        // that an intruder before that session would have shown.
        ChainCase{"LoginLineLost", "08:00\n", {"L08:00", "O09:00", "O10:00", "L10:00", "O11:00"}, Verdict::doubtful,
                  "", "09:00\n"},
        ChainCase{"FirstLoginLineLost", "08:00\n", {"O09:00", "L09:00", "O10:00"}, Verdict::doubtful, "", "08:00\n"},
        ChainCase{"LoginLineLostAfterRestart", "09:00\n", {"L08:00", "R", "O10:00", "L10:00"}, Verdict::doubtful, "",
                  "09:00\n"},
        ChainCase{"IntrusionOutweighsALostLoginLine", "08:00\n", {"O09:00", "L09:30", "O10:00"}, Verdict::warning,
                  "09:30\n", "09:00\n"},
        // The first run: nothing recorded, any time is later.
        ChainCase{"EmptyRecordWarns", "", {"L08:00", "O09:00"}, Verdict::warning, "08:00\n", ""},
        // The check ran after the first session: only the links after it count.
        ChainCase{"RunAfterEachSession", "09:00\n", {"L07:00", "R", "L09:00", "O10:00"}, Verdict::ok, "09:00\n", "09:00\n"},
        ChainCase{"RestartWithoutLoginAfter", "09:00\n", {"L08:00", "R"}, Verdict::doubtful, "", "09:00\n"}),
    [](const testing::TestParamInfo<ChainCase>& info) { return info.param.name; });

TEST(Chain, DayStartsLaterOnlyAgainstTheRecord) {
  Chain later("08:00\n");
  later.login("08:30\n");
  EXPECT_TRUE(later.day_starts_later());
  Chain same("08:00\n");
  same.login("08:00\n");
  EXPECT_FALSE(same.day_starts_later());
  Chain first_run("");
  first_run.login("08:00\n");
  EXPECT_FALSE(first_run.day_starts_later()) << "an empty record joins no earlier day";
}

TEST(Chain, OverDaysShowsTodaysFirstLinkWhenAllHold) {
  Chain chain("08:00\n");
  chain.login("08:00\n");
  chain.logout("09:00\n");
  chain.begin_day();
  chain.login("09:00\n");
  EXPECT_EQ(chain.verdict(), Verdict::ok);
  EXPECT_STREQ(chain.shown_host(), "09:00\n");
  EXPECT_STREQ(chain.shown_expected(), "09:00\n");
}

TEST(LinkVerdict, ComparesAsTextUpToTheLineEnd) {
  struct Case {
    const char* host;
    const char* expected;
    Verdict verdict;
  };
  for (const Case c : {Case{"96/03/04 22:10:05\n", "96/03/04 22:10:05\n", Verdict::ok},
                       Case{"96/03/05 01:00:00\n", "96/03/04 22:10:05\n", Verdict::warning},
                       Case{"96/03/04 22:10:04\n", "96/03/04 22:10:05\n", Verdict::doubtful},
                       Case{"", "96/03/04\n", Verdict::doubtful}, Case{"\n", "", Verdict::doubtful},
                       Case{"96/03/04\n", "", Verdict::warning}, Case{"96/03/04\n", "\n", Verdict::warning},
                       // Cut at 22 bytes on its log line, it has no LF; recorded, the same time has one.
                       Case{"1996/03/04 22:10:05 JS", "1996/03/04 22:10:05 JS\n", Verdict::ok},
                       Case{"96/03/04\n", "96/03/04 1\n", Verdict::doubtful},
                       Case{"\x91O\n", "AO\n", Verdict::warning}}) {
    EXPECT_EQ(check::link_verdict(c.host, c.expected), c.verdict) << testing::PrintToString(std::string(c.host));
  }
}

}  // namespace

namespace {

TEST(Stamps, SameFormIsDigitsForDigitsAndTheRestAlike) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  for (const Case c : {Case{"2026/12/19 23:41:07\n", "2025/01/02 03:04:05", true}, Case{"96/03/04\n", "96/03/04\n", true},
                       Case{"2026/12/19 23:41:07", "2026-12-19 23:41:07", false}, Case{"96/03/04", "1996/03/04", false},
                       Case{"T\n", "second\n", false}, Case{"", "\n", true}, Case{"of a piece\n", "96/03/05\n", false}}) {
    EXPECT_EQ(check::same_form(c.a, c.b), c.same) << c.a << " | " << c.b;
  }
}

}  // namespace
