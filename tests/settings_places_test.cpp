// The built program finds its settings where people keep them: the folder
// that the command line names (with its separator or without), the
// current folder, and the configuration folder of XDG_CONFIG_HOME or
// ~/.config; and takes a `*d` without its separator as the folder it
// names.  Each run has its own HOME in a scratch folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "day_stamp.h"
#include "scratch_dir.h"
#include "screen_texts.h"

namespace {

namespace fs = std::filesystem;

const std::string kStampA = "96/03/04 23:10:00";
const std::string kStampB = "96/03/05 21:00:00";
// One session: the host's previous logout A at login, the logout B.
const std::string kDay = screen::kPrevious + kStampA + "\r\n" + screen::kLogout + kStampB + "\r\n";

std::string settings(const std::string& log_folder) {
  return "*d\r\n" + log_folder + "\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*l\r\nVELDOR.HIS\r\n*a\r\n" + kStampA + "\r\n*z\r\n";
}

// A scratch folder: HOME in home/, the run in work/, the logs in logs/
// (under today's name and tomorrow's, so that midnight cannot come between).
struct Places {
  Places() : scratch(testing::TempDir()) {
    fs::create_directories(work());
    fs::create_directories(home());
    for (const int day : {0, 1}) write_file(logs() / ("NF" + day_stamp(day) + ".LOG"), kDay);
  }
  fs::path home() const { return scratch.path / "home"; }
  fs::path work() const { return scratch.path / "work"; }
  fs::path logs() const { return scratch.path / "logs"; }
  fs::path home_settings() const { return home() / ".config" / "veldor" / "VELDOR.DEF"; }

  child::Outcome run(const std::vector<std::string>& args, std::vector<std::string> env = {}) const {
    child::Launch launch;
    launch.program = VELDOR_EXE;
    launch.dir = work();
    launch.args = args;
    env.push_back("LC_ALL=C");
    env.push_back("HOME=" + home().string());
    launch.env = env;
    const child::Outcome outcome = child::run(launch);
    EXPECT_FALSE(outcome.timed_out) << "killed at the deadline";
    return outcome;
  }

  ScratchDir scratch;
};

// The record moved from A to B in `path`.
bool recorded(const fs::path& path) { return read_file(path).find("*a\r\n" + kStampB + "\r\n") != std::string::npos; }

struct PlaceCase {
  const char* name;
  const char* settings_at;          // VELDOR.DEF's folder, under the scratch folder
  std::vector<std::string> args;    // "<scratch>" stands for the scratch folder
  std::vector<std::string> env;     // beside LC_ALL=C and HOME; "<scratch>" as above
};

std::ostream& operator<<(std::ostream& os, const PlaceCase& c) { return os << c.name; }

class SettingsPlace : public testing::TestWithParam<PlaceCase> {};

std::string in_scratch(std::string text, const fs::path& scratch) {
  const std::size_t at = text.find("<scratch>");
  if (at != std::string::npos) text.replace(at, 9, scratch.string());
  return text;
}

// A run, and --history after it, read the same VELDOR.DEF, and the run
// moves its record; nothing is written anywhere else.
TEST_P(SettingsPlace, RunAndHistoryReadTheSameSettings) {
  const PlaceCase& c = GetParam();
  Places places;
  const fs::path def = places.scratch.path / c.settings_at / "VELDOR.DEF";
  ASSERT_TRUE(write_file(def, settings(places.logs().string() + "/")));
  std::vector<std::string> args, env;
  for (const std::string& a : c.args) args.push_back(in_scratch(a, places.scratch.path));
  for (const std::string& e : c.env) env.push_back(in_scratch(e, places.scratch.path));
  const child::Outcome outcome = places.run(args, env);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, screen::kBanner + screen::report(kStampA, kStampA, screen::Verdict::ok));
  EXPECT_TRUE(recorded(def)) << read_file(def);
  EXPECT_TRUE(fs::exists(def.parent_path() / "VELDOR.HIS")) << "the history stands beside VELDOR.DEF";
  EXPECT_TRUE(fs::is_empty(places.work())) << "nothing written in the current folder";
  std::vector<std::string> history = {"--history"};
  history.insert(history.end(), args.begin(), args.end());
  const child::Outcome table = places.run(history, env);
  EXPECT_EQ(table.status, 0) << table.err;
  // Into a pipe, the stored rows.
  EXPECT_NE(table.out.find("\tOK\t"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("\tmoved\t"), std::string::npos) << table.out;
}

INSTANTIATE_TEST_SUITE_P(
    Places, SettingsPlace,
    testing::Values(PlaceCase{"XdgConfigHome", "xdg/veldor", {}, {"XDG_CONFIG_HOME=<scratch>/xdg"}},
                    PlaceCase{"HomeConfig", "home/.config/veldor", {}, {}},
                    PlaceCase{"EmptyXdgConfigHome", "home/.config/veldor", {}, {"XDG_CONFIG_HOME="}},
                    PlaceCase{"RelativeXdgConfigHome", "home/.config/veldor", {}, {"XDG_CONFIG_HOME=xdg"}},
                    PlaceCase{"FolderWithItsSeparator", "conf", {"<scratch>/conf/"}, {}},
                    PlaceCase{"FolderWithoutItsSeparator", "conf", {"<scratch>/conf"}, {}}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

// VELDOR.DEF of the current folder comes before the configuration
// folder's, which stays as it was.
TEST(SettingsPlace, TheCurrentFolderComesFirst) {
  Places places;
  const fs::path here = places.work() / "VELDOR.DEF";
  ASSERT_TRUE(write_file(here, settings(places.logs().string() + "/")));
  ASSERT_TRUE(write_file(places.home_settings(), settings(places.logs().string() + "/")));
  const child::Outcome outcome = places.run({});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(recorded(here));
  EXPECT_EQ(read_file(places.home_settings()), settings(places.logs().string() + "/"));
}

// Where neither stands, the message names both; the screen's stays.
TEST(SettingsPlace, NeitherFileNamesBoth) {
  Places places;
  const child::Outcome outcome = places.run({});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, screen::kBanner + screen::kSettingsOpenFailed);
  EXPECT_EQ(outcome.err, "veldor: VELDOR.DEF: not in the current folder, nor at " +
                             places.home_settings().string() + "\n");
}

// A dry run names the VELDOR.DEF it read, where that is the configuration
// folder's; a real run says nothing of it.
TEST(SettingsPlace, ADryRunNamesTheConfigurationFolder) {
  Places places;
  ASSERT_TRUE(write_file(places.home_settings(), settings(places.logs().string() + "/")));
  const child::Outcome dry = places.run({"-n"});
  EXPECT_EQ(dry.status, 0);
  EXPECT_EQ(dry.err, "veldor: " + places.home_settings().string() +
                         ": note: the settings in the configuration folder: the current folder holds no VELDOR.DEF\n");
  const child::Outcome run = places.run({});
  EXPECT_EQ(run.err, "");
}

// A folder named without its separator, glued, names nothing: the run
// takes the folder and says so; a glued name that exists keeps its
// meaning.
TEST(SettingsPlace, AGluedNameThatExistsKeepsItsMeaning) {
  Places places;
  const std::string logs = places.logs().string() + "/";
  ASSERT_TRUE(write_file(places.work() / "conf" / "VELDOR.DEF", settings(logs)));
  const child::Outcome joined = places.run({"conf"});
  EXPECT_EQ(joined.status, 0) << joined.err;
  EXPECT_EQ(joined.err, "veldor: conf: note: a folder, named without its separator: reading conf/VELDOR.DEF\n");
  EXPECT_TRUE(recorded(places.work() / "conf" / "VELDOR.DEF"));
  ASSERT_TRUE(write_file(places.work() / "confVELDOR.DEF", settings(logs)));
  const child::Outcome glued = places.run({"conf"});
  EXPECT_EQ(glued.status, 0) << glued.err;
  EXPECT_EQ(glued.err, "");
  EXPECT_TRUE(recorded(places.work() / "confVELDOR.DEF"));
}

// The logout hook of the manual, run by a terminal program from whatever
// folder it stands in: the settings of ~/.config/veldor, the verdict in
// the status, nothing recorded.
TEST(SettingsPlace, TheLogoutHookWorksFromAnyFolder) {
  Places places;
  const std::string before = settings(places.logs().string() + "/");
  ASSERT_TRUE(write_file(places.home_settings(), before));
  for (const char* folder : {"/", "/tmp"}) {
    child::Launch launch;
    launch.program = VELDOR_EXE;
    launch.dir = folder;
    launch.args = {"--dry-run", "--verdict-status"};
    launch.env = {"LC_ALL=C", "HOME=" + places.home().string()};
    const child::Outcome outcome = child::run(launch);
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.status, 0) << folder << ": " << outcome.err;
    EXPECT_EQ(outcome.out, screen::kBanner + screen::report(kStampA, kStampA, screen::Verdict::ok)) << folder;
  }
  EXPECT_EQ(read_file(places.home_settings()), before);
}

struct LogFolderCase {
  const char* name;
  const char* log_folder;  // *d; "<scratch>" stands for the scratch folder
  bool configured;         // VELDOR.DEF in ~/.config/veldor, else in the current folder
  int status;
  const char* errors;      // "<scratch>" as above; "<day>" for today's MMDD
};

std::ostream& operator<<(std::ostream& os, const LogFolderCase& c) { return os << c.name; }

class LogFolder : public testing::TestWithParam<LogFolderCase> {};

TEST_P(LogFolder, StarDAsTheUserMeantIt) {
  const LogFolderCase& c = GetParam();
  Places places;
  const fs::path def = c.configured ? places.home_settings() : places.work() / "VELDOR.DEF";
  ASSERT_TRUE(write_file(def, settings(in_scratch(c.log_folder, places.scratch.path))));
  fs::create_directories(places.work() / "here");
  write_file(places.work() / "here" / ("NF" + day_stamp() + ".LOG"), kDay);
  write_file(places.work() / "here" / ("NF" + day_stamp(1) + ".LOG"), kDay);
  const child::Outcome outcome = places.run({"-n"});
  EXPECT_EQ(outcome.status, c.status) << outcome.err;
  std::string errors = c.errors;
  while (errors.find("<scratch>") != std::string::npos) errors = in_scratch(errors, places.scratch.path);
  for (std::size_t at; (at = errors.find("<day>")) != std::string::npos;) errors.replace(at, 5, day_stamp());
  for (std::size_t at; (at = errors.find("<def>")) != std::string::npos;) errors.replace(at, 5, def.string());
  if (outcome.err != errors) {
    // Midnight between the run and the test: the day after.
    for (std::size_t at; (at = errors.find(day_stamp())) != std::string::npos;) errors.replace(at, 4, day_stamp(1));
  }
  EXPECT_EQ(outcome.err, errors);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, LogFolder,
    testing::Values(
        LogFolderCase{"WithoutItsSeparator", "<scratch>/logs", false, 0,
                      "veldor: VELDOR.DEF: note: *d names the folder <scratch>/logs without its separator: the logs "
                      "are read from <scratch>/logs/NF<day>.LOG\n"},
        LogFolderCase{"Missing", "<scratch>/none/", false, 2,
                      "veldor: <scratch>/none/: note: no such folder: *d in VELDOR.DEF names it for the logs\n"
                      "veldor: <scratch>/none/NF<day>.LOG: No such file or directory\n"},
        LogFolderCase{"RelativeFromTheConfigurationFolder", "here/", true, 0,
                      "veldor: <def>: note: the settings in the configuration folder: the current folder holds no "
                      "VELDOR.DEF\n"
                      "veldor: <def>: note: *d \"here/\" counts from the current folder, not from VELDOR.DEF's: the "
                      "logs are read from <scratch>/work/here/\n"},
        LogFolderCase{"RelativeFromTheCurrentFolder", "here/", false, 0, ""}),
    [](const testing::TestParamInfo<LogFolderCase>& info) { return info.param.name; });

}  // namespace
