// The built program under a fixed clock, on a person's ordinary mistakes
// and a dry run's refusals: what it says on standard error, the status it
// ends with and the settings file it leaves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "faked_clock.h"
#include "scratch_dir.h"
#include "screen_texts.h"

namespace {

namespace fs = std::filesystem;

// The clock of every run: the tenth of January, after the night's session.
constexpr char kNow[] = "2027-01-10 09:00:00";
const std::string kLogName = "LOG/NF0110.LOG";
const std::string kHead = "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n";

std::string login(const std::string& time) { return screen::kPrevious + time + "\r\n"; }
std::string logout(const std::string& time) { return screen::kLogout + time + "\r\n"; }

// A scratch folder with VELDOR.DEF and today's log, and runs of the
// program in it with HOME there, no standard input and the fixed clock.
struct Folder {
  Folder(const std::string& settings, const std::string& log) {
    fs::permissions(scratch.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
    EXPECT_TRUE(write_file(scratch.path / "VELDOR.DEF", settings));
    EXPECT_TRUE(write_file(scratch.path / kLogName, log));
    fs::permissions(scratch.path / "LOG", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  }
  child::Outcome run(const std::vector<std::string>& args, bool unprivileged = false) {
    child::Launch launch;
    launch.program = VELDOR_EXE;
    launch.dir = scratch.path;
    launch.args = args;
    launch.env = {"LC_ALL=C", "HOME=" + scratch.path.string(), "XDG_CONFIG_HOME=" + (scratch.path / ".config").string()};
    for (const std::string& setting : faked_clock_env(kNow)) launch.env.push_back(setting);
    launch.unprivileged = unprivileged;
    const child::Outcome outcome = child::run(launch);
    EXPECT_FALSE(outcome.timed_out);
    return outcome;
  }
  std::string settings() const { return read_file(scratch.path / "VELDOR.DEF"); }
  ScratchDir scratch{testing::TempDir()};
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class Mends : public testing::Test {
 protected:
  void SetUp() override {
    if (faketime_library().empty()) GTEST_SKIP() << "faketime is not installed";
  }
};

// A dry run tells each refusal that the real run makes, with its note and
// status (with -s a warning still gives 4), and leaves VELDOR.DEF as it was.
TEST_F(Mends, DryRunTellsEveryRefusalOfTheRealRun) {
  struct Case {
    const char* name;
    std::string settings;
    std::string note;
    int verdict_status;  // with -s: 4 for a warning; a doubt gives the update's 3
    bool unprivileged;   // as root: run as nobody, for whom VELDOR.DEF is read-only
  };
  const std::string day = login("2027/01/09 23:00:00") + logout("2027/01/10 01:00:00");
  const std::string earlier = "2027/01/09 20:00:00";  // the record before a session it does not show: a warning
  const Case cases[] = {
      {"SettingAfterRecord", "*a\r\n" + earlier + "\r\n" + kHead + "*z\r\n",
       "VELDOR.DEF: *d, *h, *w or *l stands after *a and would be lost", 4, false},
      {"RecordAfterEnd", kHead + "*z\r\n*a\r\n" + earlier + "\r\n",
       "VELDOR.DEF: the *a line stands after *z, where no run reads it", 3, false},
      {"NoRecordLine", kHead + "*z\r\n", "VELDOR.DEF: no *a line to record the logout after", 3, false},
      {"ReadOnly", kHead + "*a\r\n" + earlier + "\r\n*z\r\n", "VELDOR.DEF: Permission denied", 4, true},
  };
  for (const Case& c : cases) {
    // Only root can run as another user, for whom the file is read-only.
    if (c.unprivileged && ::geteuid() != 0) continue;
    Folder folder(c.settings, day);
    if (c.unprivileged) fs::permissions(folder.scratch.path / "VELDOR.DEF", fs::perms::owner_read | fs::perms::others_read);
    const std::string before = folder.settings();
    for (const bool dry : {true, false}) {
      std::vector<std::string> args = {};
      if (dry) args.push_back("-n");
      const child::Outcome plain = folder.run(args, c.unprivileged);
      args.push_back("-s");
      const child::Outcome verdict = folder.run(args, c.unprivileged);
      const std::string how = std::string(c.name) + (dry ? ", dry" : ", real");
      EXPECT_TRUE(has(plain.err, c.note)) << how << ": " << plain.err;
      EXPECT_EQ(plain.status, 3) << how << ": " << plain.err;
      EXPECT_EQ(verdict.status, c.verdict_status) << how << ": " << verdict.err;
      EXPECT_EQ(folder.settings(), before) << how;
    }
  }
}

}  // namespace
