// The built program under a fixed clock, on a person's ordinary mistakes
// and a dry run's refusals: what it says on standard error, the status it
// ends with and the settings file it leaves.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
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

// The clock of every run: the tenth of January, after the night's session.
constexpr char kNow[] = "2027-01-10 09:00:00";
const std::string kLogName = "LOG/NF0110.LOG";
const std::string kHead = "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n";

// The environment of a run: HOME in the scratch folder, the C locale and
// the fixed clock, whose library comes before a sanitizer's runtime.
std::vector<std::string> run_env(const fs::path& home) {
  std::vector<std::string> env = {"LC_ALL=C", "HOME=" + home.string(),
                                  "XDG_CONFIG_HOME=" + (home / ".config").string()};
  for (const std::string& setting : faked_clock_env(kNow)) env.push_back(setting);
  const char* asan = std::getenv("ASAN_OPTIONS");
  env.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") +
                "verify_asan_link_order=0");
  return env;
}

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
    set_log_time();
    fs::permissions(scratch.path / "LOG", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  }
  child::Outcome run(const std::vector<std::string>& args, bool unprivileged = false) {
    child::Launch launch;
    launch.program = VELDOR_EXE;
    launch.dir = scratch.path;
    launch.args = args;
    launch.env = run_env(scratch.path);
    launch.unprivileged = unprivileged;
    const child::Outcome outcome = child::run(launch);
    EXPECT_FALSE(outcome.timed_out);
    return outcome;
  }
  // The log was last written at the night's logout, as the terminal
  // program leaves it.
  void set_log_time() {
    struct tm local = {};
    local.tm_year = 127, local.tm_mon = 0, local.tm_mday = 10, local.tm_hour = 1, local.tm_isdst = -1;
    const struct timeval times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
    EXPECT_EQ(::utimes((scratch.path / kLogName).c_str(), times), 0);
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

// A record typed in another form than the host's: no false alarm; the
// same moment or an earlier one is doubtful with its reason, a later one
// warns naming both; either way the record is then in the host's form.
TEST_F(Mends, ARecordInAnotherFormRaisesNoFalseAlarm) {
  struct Case {
    const char* name;
    std::string record;
    std::string login;
    int status;  // with -s
    std::string reason;
  };
  const Case cases[] = {
      {"DashesWithoutSeconds", "2027-01-09 23:58", "2027/01/09 23:58:41", 5,
       "the recorded time 2027-01-09 23:58 is not written as the host writes its times (2027/01/09 23:58:41)"},
      {"NoLeadingZeros", "2027/1/9 23:58:41", "2027/01/09 23:58:41", 5,
       "the recorded time 2027/1/9 23:58:41 is not written as the host writes its times (2027/01/09 23:58:41)"},
      {"TwoDigitYear", "27/01/09 23:58:41", "2027/01/09 23:58:41", 5,
       "the recorded time 27/01/09 23:58:41 is not written as the host writes its times (2027/01/09 23:58:41)"},
      {"LaterMinute", "2027-01-09 23:58", "2027/01/09 23:59:05", 4,
       "the login line reports 2027/01/09 23:59:05, later than the 2027-01-09 23:58 recorded, which is not written as the "
       "host writes its times"},
  };
  for (const Case& c : cases) {
    Folder folder(kHead + "*a\r\n" + c.record + "\r\n*z\r\n", login(c.login) + logout("2027/01/10 01:00:00"));
    const child::Outcome outcome = folder.run({"-s"});
    EXPECT_EQ(outcome.status, c.status) << c.name << ": " << outcome.err;
    EXPECT_TRUE(has(outcome.err, kLogName + ":1: " + c.reason + "\n")) << c.name << ": " << outcome.err;
    const std::string tail = "*a\r\n2027/01/10 01:00:00\r\n*b\r\n" + c.record + "\r\n";
    EXPECT_EQ(folder.settings().substr(0, kHead.size() + tail.size()), kHead + tail) << c.name;
  }
}

// Settings slips are told as notes; a byte-order mark is passed over.
TEST_F(Mends, SettingsSlipsAreTold) {
  struct Case {
    const char* name;
    std::string settings;
    std::string note;  // "" for none
  };
  const std::string tail = "*a\r\n2027/01/09 23:00:00\r\n*z\r\n";
  const Case cases[] = {
      {"UpperCaseMarker", "*D\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n" + tail,
       "VELDOR.DEF: note: line 1: \"*D\" is no marker (markers are lower case): did you mean *d?\n"},
      {"ByteOrderMark", "\xEF\xBB\xBF" + kHead + tail, ""},
      {"ValueOnItsMarkersLine", "*d LOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n" + tail,
       "VELDOR.DEF: note: line 1: \"*d LOG/\": a value goes on the line after its marker; this line is *d alone\n"},
      {"MissingHead", "*d\r\nLOG/\r\nNF\r\n*w\r\n.LOG\r\n" + tail,
       "VELDOR.DEF: note: no *h line: the log's name begins with its date\n"},
  };
  for (const Case& c : cases) {
    Folder folder(c.settings, login("2027/01/09 23:00:00") + logout("2027/01/10 01:00:00"));
    const child::Outcome outcome = folder.run({"-n"});
    if (c.note.empty()) {
      EXPECT_EQ(outcome.status, 0) << c.name << ": " << outcome.err;
      EXPECT_EQ(outcome.err, "") << c.name;
    } else {
      EXPECT_TRUE(has(outcome.err, c.note)) << c.name << ": " << outcome.err;
    }
  }
}

// From a pipe, 0x03 at the pause is a key like any other: the record
// moves (the screen is a terminal, so that the run pauses at all).  A SIGINT at the pause ends the run with nothing recorded: with
// -s, a warning's status all the same.
TEST_F(Mends, AtThePauseFromAPipe) {
  const std::string settings = kHead + "*a\r\n2027/01/09 20:00:00\r\n*z\r\n";  // the session warns
  const std::string day = login("2027/01/09 23:00:00") + logout("2027/01/10 01:00:00");
  for (const bool interrupt : {false, true}) {
    Folder folder(settings, day);
    child::Launch launch;
    launch.program = VELDOR_EXE;
    launch.dir = folder.scratch.path;
    launch.args = {"-s"};
    launch.env = run_env(folder.scratch.path);
    launch.input = child::Input::pipe;
    launch.output = child::Output::terminal;
    child::Process run(launch);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_for_output(". . . ", std::chrono::milliseconds(10000))) << run.out();
    if (interrupt) {
      ::kill(run.pid(), SIGINT);
    } else {
      ASSERT_TRUE(run.send("\x03"));
    }
    const child::Outcome outcome = run.wait(std::chrono::milliseconds(10000));
    EXPECT_EQ(outcome.status, 4) << interrupt << ": " << outcome.err;
    EXPECT_EQ(has(outcome.err, "broken off at the pause: nothing recorded"), interrupt) << outcome.err;
    EXPECT_EQ(folder.settings() == settings, interrupt) << folder.settings();
  }
}

// A VELDOR.DEF written with LF line ends keeps them after an update.
TEST_F(Mends, AnLfSettingsFileStaysLfAfterAnUpdate) {
  Folder folder("*d\nLOG/\n*h\nNF\n*w\n.LOG\n*a\n2027/01/09 23:00:00\n*z\n",
                login("2027/01/09 23:00:00") + logout("2027/01/10 01:00:00"));
  const child::Outcome outcome = folder.run({});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(folder.settings(),
            "*d\nLOG/\n*h\nNF\n*w\n.LOG\n*a\n2027/01/10 01:00:00\n*b\n2027/01/09 23:00:00\n*p\n" +
                folder.settings().substr(folder.settings().find("*p\n") + 3));
  EXPECT_EQ(folder.settings().find('\r'), std::string::npos) << folder.settings();
}

// --history into a pipe: the stored rows with LF, read past a 0x1A, the
// lines it cannot read counted; without VELDOR.DEF, a line on standard
// error alone and status 2.
TEST_F(Mends, HistoryIntoAPipe) {
  const std::string row = "2027-01-09 09:00:00\tOK\ta\tb\tc\td\tmoved\t\n";
  Folder folder(kHead + "*l\r\nVELDOR.HIS\r\n*a\r\n\r\n*z\r\n", "");
  ASSERT_TRUE(write_file(folder.scratch.path / "VELDOR.HIS", row + "\x1A" + row + "short\n"));
  fs::permissions(folder.scratch.path / "VELDOR.HIS", fs::perms::owner_read | fs::perms::owner_write);
  child::Outcome outcome = folder.run({"--history"});
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  EXPECT_EQ(outcome.out, row + "^Z" + row);
  EXPECT_EQ(outcome.err,
            "veldor: VELDOR.HIS: 1 line has fewer than seven fields and cannot be read; the rest are shown\n");
  fs::remove(folder.scratch.path / "VELDOR.DEF");
  outcome = folder.run({"--history"});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_TRUE(has(outcome.err, "VELDOR.DEF: not in the current folder")) << outcome.err;
}

}  // namespace
