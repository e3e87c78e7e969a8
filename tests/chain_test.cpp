#include "check/chain.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using check::Chain;
using check::Stamp;
using check::Verdict;
using check::Why;

// The lines of a stretch: "L<time>" a login whose host reports <time>,
// "O<time>" a logout.  Each line's offset is its index.
struct ChainCase {
  const char* name;
  std::string record;
  std::vector<std::string> lines;
  Verdict verdict;
  Why why;               // of the link shown
  std::string host;      // the link shown
  std::string expected;
  std::string closing;   // the last logout that counts
};
std::ostream& operator<<(std::ostream& os, const ChainCase& c) { return os << c.name; }

class ChainTest : public testing::TestWithParam<ChainCase> {};

TEST_P(ChainTest, ChecksEveryLink) {
  const ChainCase& c = GetParam();
  Chain chain{Stamp(c.record.c_str())};
  std::int64_t at = 0;
  for (const std::string& line : c.lines) {
    const Stamp time(line.substr(1).c_str());
    const check::Where where{{2026, 12, 20}, at, at + 1};
    ++at;
    if (line[0] == 'L') chain.login(time, where);
    if (line[0] == 'O') chain.logout(time, where);
  }
  chain.finish();
  EXPECT_EQ(chain.verdict(), c.verdict);
  EXPECT_EQ(chain.shown().why, c.why);
  EXPECT_EQ(std::string(chain.shown().host.text()), c.host);
  EXPECT_EQ(std::string(chain.shown().expected.text()), c.expected);
  EXPECT_EQ(std::string(chain.last_logout().text()), c.closing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChainTest,
    testing::Values(
        ChainCase{"OneSession", "08:00", {"L08:00", "O09:00"}, Verdict::ok, Why::same, "08:00", "08:00", "09:00"},
        ChainCase{"IntruderBeforeTheFirst", "08:00", {"L08:30", "O09:00", "L09:00", "O10:00"}, Verdict::warning,
                  Why::later, "08:30", "08:00", "10:00"},
        ChainCase{"IntruderBetween", "08:00", {"L08:00", "O09:00", "L09:30", "O10:00", "L10:00", "O11:00"},
                  Verdict::warning, Why::later, "09:30", "09:00", "11:00"},
        ChainCase{"IntruderWhileOnline", "08:00", {"L08:00", "O09:00", "L09:30"}, Verdict::warning, Why::later,
                  "09:30", "09:00", "09:00"},
        // A message quoting the host's lines after an intrusion: nothing
        // equal to the record takes the warning back.
        ChainCase{"ForgedLinesAfterAnIntruder", "08:00", {"L08:30", "O08:00", "L08:00", "O10:00"},
                  Verdict::warning, Why::later, "08:30", "08:00", "10:00"},
        // Another user sent a logout line with a time after the real
        // logout, and later a login line that shows it: the real lines
        // between sort after the record, so they are no old ones.
        ChainCase{"ForgedLinesMakeNoRealLineOld", "12/19 23:41",
                  {"L12/19 23:41", "O12/20 20:30", "O12/20 19:00", "L12/20 20:10", "L12/20 20:30", "O12/20 21:13"},
                  Verdict::warning, Why::later, "12/20 20:10", "12/20 19:00", "12/20 21:13"},
        ChainCase{"EarlierTimeIsDoubtful", "08:00", {"L07:00", "O09:00"}, Verdict::doubtful, Why::earlier, "07:00",
                  "08:00", "09:00"},
        ChainCase{"WarningOutweighsDoubt", "08:00", {"L07:00", "O09:00", "L09:30"}, Verdict::warning, Why::later,
                  "09:30", "09:00", "09:00"},
        ChainCase{"NothingSinceTheRecord", "08:00", {}, Verdict::doubtful, Why::same, "", "", ""},
        ChainCase{"FirstRun", "", {"L07:00", "O09:00", "L09:00", "O10:00"}, Verdict::doubtful, Why::no_record,
                  "07:00", "", "10:00"},
        ChainCase{"FirstRunStillWarnsOfALaterIntruder", "", {"L07:00", "O09:00", "L09:30", "O10:00"},
                  Verdict::warning, Why::later, "09:30", "09:00", "10:00"},
        // The terminal program died while it wrote a logout line: the time
        // that the host reports at the next login goes on after all of it.
        ChainCase{"ExpectedLogoutCutShort", "08:00", {"L08:00", "O09:", "L09:30"}, Verdict::doubtful,
                  Why::expected_cut, "09:30", "09:", "09:"},
        ChainCase{"RecordCutShort", "09:", {"L09:30", "O10:00"}, Verdict::doubtful, Why::expected_cut, "09:30", "09:",
                  "10:00"},
        // A record typed in another form than the host writes its times:
        // read field by field, a later time warns, the same or an earlier
        // one is doubtful; the next link compares like with like.
        ChainCase{"RecordInAnotherFormSameMoment", "2027-01-09 23:58",
                  {"L2027/01/09 23:58:41", "O2027/01/10 01:00:00"}, Verdict::doubtful, Why::other_form,
                  "2027/01/09 23:58:41", "2027-01-09 23:58", "2027/01/10 01:00:00"},
        ChainCase{"RecordInAnotherFormLaterMinute", "2027-01-09 23:58",
                  {"L2027/01/09 23:59:00", "O2027/01/10 01:00:00"}, Verdict::warning, Why::later_form,
                  "2027/01/09 23:59:00", "2027-01-09 23:58", "2027/01/10 01:00:00"},
        ChainCase{"RecordInAnotherFormEarlier", "2027-01-09 23:58",
                  {"L2027/01/09 23:57:00", "O2027/01/10 01:00:00"}, Verdict::doubtful, Why::other_form,
                  "2027/01/09 23:57:00", "2027-01-09 23:58", "2027/01/10 01:00:00"},
        ChainCase{"RecordWithoutLeadingZeros", "2027/1/9 23:58:41", {"L2027/01/09 23:58:41", "O2027/01/10 01:00:00"},
                  Verdict::doubtful, Why::other_form, "2027/01/09 23:58:41", "2027/1/9 23:58:41",
                  "2027/01/10 01:00:00"},
        ChainCase{"RecordWithATwoDigitYear", "27/01/09 23:58:41", {"L2027/01/09 23:58:41", "O2027/01/10 01:00:00"},
                  Verdict::doubtful, Why::other_form, "2027/01/09 23:58:41", "27/01/09 23:58:41", "2027/01/10 01:00:00"},
        ChainCase{"TwoDigitYearOfTheLastCentury", "99/12/31 23:59:00",
                  {"L2000/01/01 00:01:00", "O2000/01/01 01:00:00"}, Verdict::warning, Why::later_form,
                  "2000/01/01 00:01:00", "99/12/31 23:59:00", "2000/01/01 01:00:00"},
        ChainCase{"OtherFormThenAnIntruderWarnsAsEver", "2027-01-09 23:58",
                  {"L2027/01/09 23:58:41", "O2027/01/10 01:00:00", "L2027/01/10 02:00:00"}, Verdict::warning,
                  Why::later, "2027/01/10 02:00:00", "2027/01/10 01:00:00", "2027/01/10 01:00:00"},
        // A record in another form that cannot be read as a date and time
        // (too few fields, the year not first, letters, a field out of its
        // range) is doubtful whatever the bytes would say, never an alarm.
        ChainCase{"RecordADateAlone", "2027-01-04", {"L2027/01/04 10:00:00", "O2027/01/04 11:00:00"},
                  Verdict::doubtful, Why::other_form, "2027/01/04 10:00:00", "2027-01-04", "2027/01/04 11:00:00"},
        ChainCase{"RecordWithTheYearLast", "04/01/2027 10:00", {"L2027/01/04 10:00:00", "O2027/01/04 11:00:00"},
                  Verdict::doubtful, Why::other_form, "2027/01/04 10:00:00", "04/01/2027 10:00", "2027/01/04 11:00:00"},
        ChainCase{"RecordInTwelveHours", "2027/01/04 10:00 PM", {"L2027/01/04 22:00:00", "O2027/01/04 23:00:00"},
                  Verdict::doubtful, Why::other_form, "2027/01/04 22:00:00", "2027/01/04 10:00 PM",
                  "2027/01/04 23:00:00"},
        ChainCase{"RecordWithAZone", "2027-01-04 10:00:00+09", {"L2027/01/04 10:00:00", "O2027/01/04 11:00:00"},
                  Verdict::doubtful, Why::other_form, "2027/01/04 10:00:00", "2027-01-04 10:00:00+09",
                  "2027/01/04 11:00:00"},
        ChainCase{"RecordOfAOneDigitYear", "7/1/4 10:00:00", {"L2027/01/04 10:00:00", "O2027/01/04 11:00:00"},
                  Verdict::doubtful, Why::other_form, "2027/01/04 10:00:00", "7/1/4 10:00:00", "2027/01/04 11:00:00"},
        ChainCase{"RecordNoTimeAtAll", "(none)", {"L2027/01/04 10:00:00", "O2027/01/04 11:00:00"}, Verdict::doubtful,
                  Why::other_form, "2027/01/04 10:00:00", "(none)", "2027/01/04 11:00:00"},
        ChainCase{"RecordWithDashesLaterWarns", "2027-01-04 10:00", {"L2027/01/04 10:45:00", "O2027/01/04 11:00:00"},
                  Verdict::warning, Why::later_form, "2027/01/04 10:45:00", "2027-01-04 10:00", "2027/01/04 11:00:00"},
        // A record that ends in a blank keeps its own reason.
        ChainCase{"RecordWithATrailingBlank", "2027/01/09 23:58:41 ", {"L2027/01/09 23:58:41", "O2027/01/10 01:00:00"},
                  Verdict::doubtful, Why::earlier, "2027/01/09 23:58:41", "2027/01/09 23:58:41 ",
                  "2027/01/10 01:00:00"},
        ChainCase{"LoginWithoutATime", "08:00", {"L"}, Verdict::doubtful, Why::no_time, "", "08:00", ""},
        ChainCase{"LogoutLineLost", "08:00", {"L08:00", "L09:00", "O10:00"}, Verdict::doubtful, Why::no_logout,
                  "09:00", "08:00", "10:00"},
        ChainCase{"LoginLineLost", "08:00", {"O09:00", "L09:00", "O10:00"}, Verdict::doubtful, Why::no_login, "",
                  "08:00", "10:00"},
        // A host that writes two-digit years: the logout after 99 sorts
        // first.  It is recorded, doubtful this once, and the next login
        // is checked against it.
        ChainCase{"YearTurnsOverOnTwoDigits", "99/12/31 23:00", {"L99/12/31 23:00", "O00/01/01 00:10"},
                  Verdict::doubtful, Why::logout_earlier, "00/01/01 00:10", "99/12/31 23:00", "00/01/01 00:10"},
        ChainCase{"AfterTheTurnAnIntruderWarns", "00/01/01 00:10", {"L00/01/02 08:00", "O00/01/02 09:00"},
                  Verdict::warning, Why::later, "00/01/02 08:00", "00/01/01 00:10", "00/01/02 09:00"},
        // Last year's sessions of the date above this year's, in a log that
        // the terminal program appends to: this year's first login shows
        // the record, so those were old.
        ChainCase{"OldSessionsAboveTheRecord", "2026/12/19 23:00",
                  {"L2025/12/20 07:00", "O2025/12/20 08:00", "L2025/12/20 08:00", "O2025/12/20 09:00",
                   "L2026/12/19 23:00", "O2026/12/20 10:00"},
                  Verdict::ok, Why::same, "2026/12/19 23:00", "2026/12/19 23:00", "2026/12/20 10:00"},
        // The day's sessions up to the one that ended at the record.
        ChainCase{"SessionsUpToTheRecordedLogout", "12:00",
                  {"L07:00", "O09:00", "L09:00", "O12:00", "L12:00", "O13:00"}, Verdict::ok, Why::same, "12:00",
                  "12:00", "13:00"},
        ChainCase{"AnIntruderAmongOldSessionsIsOld", "12:00", {"L07:00", "O09:00", "L09:30", "O12:00"},
                  Verdict::doubtful, Why::same, "", "", "12:00"},
        // A message held a logout line with a future time F in a session
        // that dropped; F was recorded.  The sessions after it sort before
        // F, and no line shows F: they are real, doubtful, and the last
        // logout is recorded, so that the next run can warn again.
        ChainCase{"AfterAForgedFutureRecord", "2099/01/01 00:00",
                  {"L2026/12/19 23:50", "O2026/12/20 09:00", "L2026/12/20 09:00", "O2026/12/20 10:00"},
                  Verdict::doubtful, Why::earlier, "2026/12/19 23:50", "2099/01/01 00:00", "2026/12/20 10:00"},
        ChainCase{"AfterAForgedFutureRecordAnIntruderWarns", "2099/01/01 00:00",
                  {"L2026/12/19 23:50", "O2026/12/20 09:00", "L2026/12/20 09:30", "O2026/12/20 10:00"},
                  Verdict::warning, Why::later, "2026/12/20 09:30", "2026/12/20 09:00", "2026/12/20 10:00"},
        ChainCase{"OldSessionsThenAStraddlingOne", "12:00", {"L07:00", "O09:00", "L09:00", "O13:00"},
                  Verdict::doubtful, Why::earlier, "07:00", "12:00", "13:00"},
        // A log that begins with the recorded logout, its session's login
        // in the log before.
        ChainCase{"RecordedLogoutFirst", "00:24", {"O00:24", "L00:24", "O23:06"}, Verdict::ok, Why::same, "00:24",
                  "00:24", "23:06"},
        // Last year's text of the date above this year's: a logout first,
        // or a login whose logout line is missing.
        ChainCase{"OldTextBeginsWithALogout", "2028/09/30 23:00",
                  {"O2027/10/01 00:24", "L2027/10/01 00:24", "O2027/10/01 23:06", "L2028/09/30 23:00",
                   "O2028/10/01 23:11"},
                  Verdict::ok, Why::same, "2028/09/30 23:00", "2028/09/30 23:00", "2028/10/01 23:11"},
        ChainCase{"OldTextEndsWithAnOpenLogin", "2028/09/30 23:00",
                  {"L2027/09/30 23:06", "L2028/09/30 23:00", "O2028/10/01 23:11"}, Verdict::ok, Why::same,
                  "2028/09/30 23:00", "2028/09/30 23:00", "2028/10/01 23:11"},
        ChainCase{"AnIntruderAfterAnOldOpenLogin", "2028/09/30 23:00",
                  {"L2027/09/30 23:06", "L2028/10/01 15:00", "O2028/10/01 23:11"}, Verdict::warning, Why::later,
                  "2028/10/01 15:00", "2028/09/30 23:00", "2028/10/01 23:11"},
        ChainCase{"AnIntruderAfterOldSessionsIsComparedWithTheRecord", "2028/09/30 23:00",
                  {"L2027/09/30 23:06", "O2027/10/01 23:30", "L2028/10/01 15:00", "O2028/10/01 23:11"},
                  Verdict::warning, Why::later, "2028/10/01 15:00", "2028/09/30 23:00", "2028/10/01 23:11"},
        // A session split at midnight into last year's log of the next
        // date: the old lines stand between its login and its logout.
        ChainCase{"OldSessionInsideASplitSession", "2028/09/30 23:00",
                  {"L2028/09/30 23:00", "L2027/10/01 23:06", "O2027/10/02 23:30", "O2028/10/02 00:20"}, Verdict::ok,
                  Why::same, "2028/09/30 23:00", "2028/09/30 23:00", "2028/10/02 00:20"}));

// From the last run's place on, only last year's text is old.  Another
// user sent a logout line with a time to come in a session that then
// dropped, so that time was recorded; the next day he sends a login line
// that shows it.  The real lines, which sort before that record, are the
// stretch's all the same.
TEST(Chain, FromThePlaceOnlyLinesOfDaysBeforeItAreOld) {
  struct Case {
    const char* name;
    const char* record;
    std::vector<std::string> lines;  // of the log of 2026-12-21
    Verdict verdict;
  };
  for (const Case& c : {
           Case{"AForgedRecordAndALoginThatShowsIt", "2026/12/21 12:00:00",
                {"L2026/12/21 09:30:00", "L2026/12/21 12:00:00", "O2026/12/21 13:00:00", "L2026/12/21 13:00:00",
                 "O2026/12/21 16:00:00"},
                Verdict::doubtful},
           Case{"AForgedRecordMetAgain", "2026/12/21 12:00:00",
                {"L2026/12/20 22:30:00", "O2026/12/21 12:00:00", "L2026/12/21 12:00:00", "O2026/12/21 16:00:00"},
                Verdict::doubtful},
           Case{"LastYearsTextAboveThisYears", "2026/12/20 21:00:00",
                {"L2025/12/21 07:00:00", "O2025/12/21 08:00:00", "L2026/12/20 21:00:00", "O2026/12/21 10:00:00"},
                Verdict::ok},
           Case{"TwoDigitYears", "96/12/20 21:00:00",
                {"L95/12/21 07:00:00", "O95/12/21 08:00:00", "L96/12/20 21:00:00", "O96/12/21 10:00:00"},
                Verdict::ok},
       }) {
    Chain chain{Stamp(c.record)};
    chain.begins_at_place(c.record[2] == '/' ? platform::Date{1996, 12, 20} : platform::Date{2026, 12, 20});
    std::int64_t at = 0;
    for (const std::string& line : c.lines) {
      const check::Where where{{c.record[2] == '/' ? 1996 : 2026, 12, 21}, at, at + 1};
      ++at;
      if (line[0] == 'L') chain.login(Stamp(line.c_str() + 1), where);
      if (line[0] == 'O') chain.logout(Stamp(line.c_str() + 1), where);
    }
    chain.finish();
    EXPECT_EQ(chain.verdict(), c.verdict) << c.name;
  }
}

// A doubtful link and the warning after it: the screen shows the warning,
// and the counts tell the rest.
TEST(Chain, CountsEveryLinkThatIsNotOk) {
  Chain chain{Stamp("08:00")};
  const char* lines[] = {"L07:00", "O09:00", "L09:30", "O10:00", "L10:30", "O11:00"};
  std::int64_t at = 0;
  for (const char* line : lines) {
    const check::Where where{{2026, 12, 20}, at, at + 1};
    ++at;
    if (line[0] == 'L') chain.login(Stamp(line + 1), where);
    if (line[0] == 'O') chain.logout(Stamp(line + 1), where);
  }
  chain.finish();
  EXPECT_EQ(chain.warnings(), 2);
  EXPECT_EQ(chain.doubtful(), 1);
  EXPECT_EQ(chain.shown().where.start, 2);
  EXPECT_EQ(chain.last_logout_at().end, 6);
}

// A watch tells each link that warns or cannot be checked as the chain
// keeps it: in order, and as far back as the chain holds them.
TEST(Chain, KeepsTheLastLinksThatAreNotOkInOrder) {
  Chain chain{Stamp("08:00")};
  std::int64_t at = 0;
  auto feed = [&](const std::string& line) {
    const check::Where where{{2026, 12, 20}, at, at + 1};
    ++at;
    if (line[0] == 'L') chain.login(Stamp(line.c_str() + 1), where);
    if (line[0] == 'O') chain.logout(Stamp(line.c_str() + 1), where);
  };
  // An earlier time is held back until its logout tells that it is no old session.
  feed("L07:00");
  EXPECT_EQ(chain.kept_link(0), nullptr);
  for (const char* line : {"O09:00", "L09:00", "O10:00", "L10:30", "O11:00"}) feed(line);
  ASSERT_NE(chain.kept_link(0), nullptr);
  EXPECT_EQ(chain.kept_link(0)->why, Why::earlier);
  EXPECT_EQ(chain.kept_link(0)->where.start, 0);
  ASSERT_NE(chain.kept_link(1), nullptr);
  EXPECT_EQ(chain.kept_link(1)->why, Why::later);
  EXPECT_EQ(chain.kept_link(1)->where.start, 4);
  EXPECT_EQ(chain.kept_link(2), nullptr);
  for (int i = 0; i < Chain::kRecentLinks; ++i) feed("L12:00");  // a warning, then no logout between
  const int kept = chain.warnings() + chain.doubtful();
  EXPECT_EQ(kept, 2 + Chain::kRecentLinks);
  EXPECT_EQ(chain.kept_link(kept - Chain::kRecentLinks - 1), nullptr) << "older than the chain holds";
  ASSERT_NE(chain.kept_link(kept - 1), nullptr);
  EXPECT_EQ(chain.kept_link(kept - 1)->where.start, at - 1);
  EXPECT_EQ(chain.kept_link(kept - Chain::kRecentLinks)->where.start, at - Chain::kRecentLinks);
}

}  // namespace
