// Whose logs are believed: the owner, others' write, and a group that may
// write only where it is the owner's own.
#include "check/trust.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "check/stretch.h"
#include "harness.h"
#include "screen_texts.h"

using check::Result;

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
    const Result result = check_one_log(stage, "96/03/04 23:00:00", log, day);
    if (shared) {
      EXPECT_NE(result, Result::ok) << "no log of the stretch can be trusted";
      EXPECT_NE(stage.files.errors().find(std::string("LOG/NF0305.LOG: note: ") + kGroupNote), std::string::npos)
          << stage.files.errors();
    } else {
      EXPECT_EQ(result, Result::ok) << stage.files.errors();
      EXPECT_EQ(day.verdict, check::Verdict::warning);
    }
  }
}

}  // namespace

namespace {

// Another user who may write the logs' folder swaps what stands at the
// log's path between the open's first look at it and the open itself
// (and, in some cases, back right after): the log is judged on what the
// open reached, looked at again where that changed, and passed over, with
// its note, where it changes at every try.
TEST(Trust, AnObjectSwappedInBeforeTheOpenIsJudgedAsTheOpenFindsIt) {
  const std::string path = "LOG/NF0305.LOG";
  const std::string text = screen::kPrevious + "96/03/05 03:00:00\r\n";
  using Hook = std::function<void(MemoryFileSystem&)>;
  const Hook fifo = [&](MemoryFileSystem& files) {
    files.remove_file(path);
    files.add_special(path);
    files.set_owner(path, 1001);
  };
  const Hook others_file = [&](MemoryFileSystem& files) {
    files.remove_file(path);
    files.add_file(path, text);
    files.set_owner(path, 1001);
  };
  const Hook others_link = [&](MemoryFileSystem& files) { files.set_link(path, 1001); };
  const Hook real_log = [&](MemoryFileSystem& files) {
    files.remove_file(path);
    files.add_file(path, text);
  };
  const char* const others = "not trusted: it belongs to another user";
  struct Case {
    const char* name;
    int times;  // swaps: the first opens' count, -1 at every open
    Hook between, after;
    check::Opened how;
    const char* why;
    bool changing;
  };
  const Case cases[] = {
      {"a FIFO swapped in", 1, fifo, nullptr, check::Opened::untrusted, others, false},
      {"a FIFO swapped in and out", 1, fifo, real_log, check::Opened::trusted, nullptr, false},
      {"another user's file swapped in", 1, others_file, nullptr, check::Opened::untrusted, others, false},
      {"another user's file swapped in and out", 1, others_file, real_log, check::Opened::trusted, nullptr, false},
      {"another user's symbolic link swapped in", 1, others_link, nullptr, check::Opened::untrusted,
       "not trusted: the symbolic link belongs to another user", false},
      {"a FIFO swapped in and out at every open", -1, fifo, real_log, check::Opened::untrusted,
       "not trusted: it changed while it was opened, three times running", true},
      {"another user's file swapped in and out at every open", -1, others_file, real_log, check::Opened::untrusted,
       "not trusted: it changed while it was opened, three times running", true},
      {"nothing swapped", 0, nullptr, nullptr, check::Opened::trusted, nullptr, false},
  };
  for (const Case& c : cases) {
    Stage stage;
    stage.files.add_file(path, text);
    stage.files.on_describe(path, c.times, c.between, c.after);
    check::HostLog log(stage.services);
    check::LogFacts facts;
    const check::OpenedLog opened = check::open_trusted_log(log, stage.files, path.c_str(), check::Settings{}, facts);
    EXPECT_EQ(opened.how, c.how) << c.name;
    EXPECT_STREQ(opened.distrust, c.why) << c.name;
    EXPECT_EQ(opened.changing, c.changing) << c.name;
    EXPECT_EQ(log.is_open(), c.how == check::Opened::trusted) << c.name;
    log.close();
    EXPECT_EQ(stage.files.open_handles(), 0) << c.name;
  }
}

// Another user's FIFO left at the path is his, as it was before: passed
// over, not a failure to open the log.
TEST(Trust, AnotherUsersFifoLeftInPlaceIsPassedOver) {
  Stage stage;
  stage.files.add_special("LOG/NF0305.LOG");
  stage.files.set_owner("LOG/NF0305.LOG", 1001);
  check::HostLog log(stage.services);
  check::LogFacts facts;
  const check::OpenedLog opened = check::open_trusted_log(log, stage.files, "LOG/NF0305.LOG", check::Settings{}, facts);
  EXPECT_EQ(opened.how, check::Opened::untrusted);
  EXPECT_STREQ(opened.distrust, "not trusted: it belongs to another user");
}

}  // namespace

namespace {

// Yesterday's log holds the recorded logout, and today's an intruder's
// login; another user swaps his FIFO in and out at today's log's path.
// Swapped in and out at one open only, the log is read and the intruder
// told; at every open, it is passed over with its note, and the verdict is
// at best doubtful: never OK, never a failure to read the logs.
TEST(Trust, ARunOverALogSwappedInAndOutIsNeverOkNorAFailure) {
  const std::string today = "LOG/NF0305.LOG";
  const std::string intruded =
      screen::kPrevious + "96/03/04 23:30:00\r\n" + screen::kLogout + "96/03/05 01:00:00\r\n";
  for (const int times : {1, -1}) {
    Harness h;
    h.files.add_file("VELDOR.DEF", "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n96/03/04 22:00:00\r\n*z\r\n");
    h.files.add_file("LOG/NF0304.LOG",
                     screen::kPrevious + "96/03/04 21:00:00\r\n" + screen::kLogout + "96/03/04 22:00:00\r\n");
    h.files.add_file(today, intruded);
    h.files.on_describe(
        today, times,
        [&](MemoryFileSystem& files) {
          files.remove_file(today);
          files.add_special(today);
          files.set_owner(today, 1001);
        },
        [&](MemoryFileSystem& files) {
          files.remove_file(today);
          files.add_file(today, intruded);
        });
    check::RunOptions options;
    options.verdict_status = true;
    const int status = h.run(options);
    if (times == 1) {
      EXPECT_EQ(status, check::kExitWarning) << h.files.errors();
    } else {
      EXPECT_EQ(status, check::kExitDoubtful) << h.files.errors();
      EXPECT_NE(h.files.errors().find(today + ": note: not trusted: it changed while it was opened, three times running"),
                std::string::npos)
          << h.files.errors();
    }
  }
}

}  // namespace
