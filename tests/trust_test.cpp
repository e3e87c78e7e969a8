// Whose logs are believed: the owner, others' write, and a group that may
// write only where it is the owner's own.
#include "check/trust.h"

#include <gtest/gtest.h>

#include <string>

#include "check/stretch.h"
#include "harness.h"
#include "screen_texts.h"

namespace {

const char kGroupNote[] =
    "not trusted: its group, not the owner's own, may write it (chmod g-w it, or save with umask 022)";

// A log that its group may write, and what the lists of users and groups
// tell of that group.
struct GroupCase {
  const char* name;
  bool known, owners_primary, owners_name, other_members;
  bool trusted;
};

TEST(Trust, GroupWriteOnlyOfTheOwnersPrivateGroup) {
  const GroupCase cases[] = {
      {"PrivateGroup", true, true, true, false, true},
      {"SharedGroupWithASecondMember", true, true, true, true, false},
      {"NotTheOwnersPrimaryGroup", true, false, true, false, false},
      {"OfAnotherName", true, true, false, false, false},
      {"FailedLookup", false, true, true, false, false},
  };
  check::Settings settings{};
  for (const GroupCase& c : cases) {
    platform::FileFacts facts;
    facts.owners_known = true;
    facts.owner = 1000;
    facts.group_may_write = true;
    facts.group_known = c.known;
    facts.group_owners_primary = c.owners_primary;
    facts.group_owners_name = c.owners_name;
    facts.group_other_members = c.other_members;
    const char* why = check::distrust(facts, 1000, settings);
    EXPECT_EQ(why == nullptr, c.trusted) << c.name;
    if (why != nullptr) {
      EXPECT_STREQ(why, kGroupNote) << c.name;
    }
    facts.group_may_write = false;
    EXPECT_EQ(check::distrust(facts, 1000, settings), nullptr) << c.name << ": without group write";
  }
}

// An access control list makes the group's write bit that of every user
// and group it names: not the owner's own group alone.
TEST(Trust, GroupWriteUnderAnAccessListIsNotTrusted) {
  check::Settings settings{};
  platform::FileFacts facts;
  facts.owners_known = true;
  facts.owner = 1000;
  facts.group_may_write = true;
  facts.group_known = facts.group_owners_primary = facts.group_owners_name = true;
  facts.access_list = true;
  const char* why = check::distrust(facts, 1000, settings);
  ASSERT_NE(why, nullptr);
  EXPECT_NE(std::string(why).find("access control list"), std::string::npos) << why;
  facts.group_may_write = false;  // a list that grants no one write
  EXPECT_EQ(check::distrust(facts, 1000, settings), nullptr);
}

// A run over a 664 log: passed over, with the note, when a second user is
// in its group (an intruder among them could edit its login line); read
// when the group is the owner's own.
TEST(Trust, ARunPassesOverALogOfASharedGroup) {
  for (const bool shared : {true, false}) {
    Stage stage;
    stage.files.add_file("LOG/NF0305.LOG", "");
    stage.files.set_group_write("LOG/NF0305.LOG", true, true, true, shared);
    check::StretchCheck day;
    const std::string log = screen::kPrevious + "96/03/05 03:00:00\r\n" + screen::kLogout + "96/03/05 04:00:00\r\n";
    stage.files.add_file("LOG/NF0305.LOG", log);
    const check::Result result = check_one_log(stage, "96/03/04 23:00:00", log, day);
    if (shared) {
      EXPECT_LT(result, 0) << "no log of the stretch can be trusted";
      EXPECT_NE(stage.files.errors().find(std::string("LOG/NF0305.LOG: note: ") + kGroupNote), std::string::npos)
          << stage.files.errors();
    } else {
      EXPECT_EQ(result, check::kOk) << stage.files.errors();
      EXPECT_EQ(day.verdict, check::Verdict::warning);
    }
  }
}

}  // namespace
