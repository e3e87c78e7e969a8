// Where a run finds VELDOR.DEF, and the log folder as `*d` meant it.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "check/log_folder.h"
#include "check/settings_location.h"
#include "check/watch.h"
#include "platform/watch_wait.h"
#include "harness.h"
#include "screen_texts.h"

using check::Result;

namespace {

using check::SettingsLocation;

struct FolderCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> environment;
  std::string account_home;  // the password database's; empty: none
  std::optional<std::string> folder;
};

TEST(ConfigurationFolder, ComesFromTheEnvironmentAsThePersonSetIt) {
  for (const FolderCase& c : {
           FolderCase{"XDG_CONFIG_HOME", {{"XDG_CONFIG_HOME", "/x/conf"}, {"HOME", "/home/u"}}, "/pw",
                      "/x/conf/veldor/"},
           FolderCase{"XDG_CONFIG_HOME alone", {{"XDG_CONFIG_HOME", "/x/conf"}}, "", "/x/conf/veldor/"},
           FolderCase{"unset", {{"HOME", "/home/u"}}, "/pw", "/home/u/.config/veldor/"},
           FolderCase{"empty", {{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/u"}}, "/pw", "/home/u/.config/veldor/"},
           FolderCase{"relative", {{"XDG_CONFIG_HOME", "conf"}, {"HOME", "/home/u"}}, "/pw", "/home/u/.config/veldor/"},
           FolderCase{"no HOME", {}, "/pw/u", "/pw/u/.config/veldor/"},
           FolderCase{"empty HOME", {{"HOME", ""}}, "/pw/u", "/pw/u/.config/veldor/"},
           FolderCase{"separators at the end", {{"XDG_CONFIG_HOME", "/x/conf//"}}, "", "/x/conf/veldor/"},
           FolderCase{"the root as HOME", {{"HOME", "/"}}, "", "/.config/veldor/"},
           FolderCase{"no home at all", {{"XDG_CONFIG_HOME", "rel"}}, "", std::nullopt},
           FolderCase{"too long", {{"XDG_CONFIG_HOME", "/" + std::string(check::kPathSize, 'x')}}, "", std::nullopt},
       }) {
    MemoryFileSystem files;
    for (const auto& [name, value] : c.environment) files.set_environment(name, value);
    files.set_account_home(c.account_home);
    char folder[check::kPathSize];
    EXPECT_EQ(check::configuration_folder(files, folder), c.folder.has_value()) << c.name;
    EXPECT_EQ(folder, c.folder.value_or("")) << c.name;
  }
}

// Where neither VELDOR.DEF stands, the history says so on standard error
// alone: no screen message, no bells.
TEST(LocateSettings, TheHistoryWithoutSettingsTellsOnlyStandardError) {
  Stage stage;
  stage.files.set_environment("HOME", "/home/u");
  SettingsLocation found;
  EXPECT_EQ(check::locate_settings(stage.services, nullptr, check::SettingsUse::history, found), Result::open_failed);
  stage.diagnostics.release();
  EXPECT_EQ(stage.files.output(), "");
  EXPECT_EQ(stage.files.errors(),
            "veldor: VELDOR.DEF: not in the current folder, nor at /home/u/.config/veldor/VELDOR.DEF\n");
}

struct LocateCase {
  const char* name;
  const char* argument;            // nullptr: none
  std::vector<std::string> files;  // what stands, with HOME /home/u; "NAME/": a folder
  Result result;
  const char* path;  // where VELDOR.DEF is read
  const char* folder;
  bool configured;
  std::string errors;  // standard error
};

TEST(LocateSettings, ArgumentThenCurrentFolderThenConfigurationFolder) {
  const std::string configured = "/home/u/.config/veldor/VELDOR.DEF";
  for (const LocateCase& c : {
           LocateCase{"here", nullptr, {"VELDOR.DEF", configured}, Result::ok, "VELDOR.DEF", "", false, ""},
           LocateCase{"configured",
                      nullptr,
                      {configured},
                      Result::ok,
                      configured.c_str(),
                      "/home/u/.config/veldor/",
                      true,
                      ""},
           LocateCase{"neither",
                      nullptr,
                      {},
                      Result::open_failed,
                      "VELDOR.DEF",
                      "",
                      false,
                      "veldor: VELDOR.DEF: not in the current folder, nor at " + configured + "\n"},
           LocateCase{"a folder here", nullptr, {"VELDOR.DEF/"}, Result::ok, "VELDOR.DEF", "", false, ""},
           LocateCase{"folder with its separator",
                      "conf/",
                      {"conf/VELDOR.DEF", configured},
                      Result::ok,
                      "conf/VELDOR.DEF",
                      "conf/",
                      false,
                      ""},
           LocateCase{"missing folder", "conf/", {configured}, Result::ok, "conf/VELDOR.DEF", "conf/", false, ""},
           LocateCase{"without its separator",
                      "conf",
                      {"conf/VELDOR.DEF"},
                      Result::ok,
                      "conf/VELDOR.DEF",
                      "conf/",
                      false,
                      "veldor: conf: note: a folder, named without its separator: reading conf/VELDOR.DEF\n"},
           LocateCase{"a glued name that stands",
                      "conf",
                      {"confVELDOR.DEF", "conf/VELDOR.DEF"},
                      Result::ok,
                      "confVELDOR.DEF",
                      "conf",
                      false,
                      ""},
           LocateCase{
               "neither glued nor joined", "conf", {configured}, Result::ok, "confVELDOR.DEF", "conf", false, ""},
           LocateCase{"drive", "C:", {"C:/VELDOR.DEF"}, Result::ok, "C:VELDOR.DEF", "C:", false, ""},
       }) {
    Stage stage;
    stage.files.set_environment("HOME", "/home/u");
    for (const std::string& file : c.files) {
      if (file.back() == '/') {
        stage.files.add_special(file.substr(0, file.size() - 1));
      } else {
        stage.files.add_file(file, "*z\r\n");
      }
    }
    SettingsLocation found;
    EXPECT_EQ(check::locate_settings(stage.services, c.argument, check::SettingsUse::run, found), c.result) << c.name;
    stage.diagnostics.release();
    EXPECT_STREQ(found.path, c.path) << c.name;
    EXPECT_STREQ(found.folder, c.folder) << c.name;
    EXPECT_EQ(found.configured, c.configured) << c.name;
    EXPECT_EQ(stage.files.errors(), c.errors) << c.name;
    EXPECT_EQ(stage.files.output(), failed(c.result) ? screen::kSettingsOpenFailed : "") << c.name;
    EXPECT_EQ(stage.files.open_handles(), 0) << c.name;
  }
}

// A VELDOR.DEF in the current folder that another user owns, or that
// others may write (a shared folder), would name the logs to believe: it
// is passed over for the configuration folder's, with a note; with none
// there, the run fails.  One named on the command line is the user's word.
TEST(LocateSettings, AnUntrustedOneInTheCurrentFolderIsPassedOver) {
  const std::string configured = "/home/u/.config/veldor/VELDOR.DEF";
  const std::string note = "veldor: VELDOR.DEF: note: not trusted: it belongs to another user: passed over, the "
                           "configuration folder's is read\n";
  struct Case {
    const char* name;
    bool configured_there;
    bool others_write;  // else another owner
    Result result;
    std::string errors;
  };
  for (const Case& c : {
           Case{"another's, the configured one read", true, false, Result::ok, note},
           Case{"writable by others", true, true, Result::ok,
                "veldor: VELDOR.DEF: note: not trusted: other users may write it: passed over, the configuration "
                "folder's is read\n"},
           Case{"another's, none configured", false, false, Result::open_failed,
                note + "veldor: VELDOR.DEF: not trusted in the current folder, nor at " + configured + "\n"},
       }) {
    Stage stage;
    stage.files.set_environment("HOME", "/home/u");
    stage.files.add_file("VELDOR.DEF", "*z\r\n");
    if (c.others_write) {
      stage.files.set_owner("VELDOR.DEF", MemoryFileSystem::kUser, true);
    } else {
      stage.files.set_owner("VELDOR.DEF", 4242);
    }
    if (c.configured_there) stage.files.add_file(configured, "*z\r\n");
    SettingsLocation found;
    EXPECT_EQ(check::locate_settings(stage.services, nullptr, check::SettingsUse::run, found), c.result) << c.name;
    stage.diagnostics.release();
    if (c.result == Result::ok) {
      EXPECT_EQ(found.path, configured) << c.name;
    }
    EXPECT_EQ(stage.files.errors(), c.errors) << c.name;
  }
  Stage stage;
  stage.files.add_file("conf/VELDOR.DEF", "*z\r\n");
  stage.files.set_owner("conf/VELDOR.DEF", 4242);
  SettingsLocation found;
  EXPECT_EQ(check::locate_settings(stage.services, "conf/", check::SettingsUse::run, found), Result::ok);
  EXPECT_STREQ(found.path, "conf/VELDOR.DEF");
}

// A dry run and a watch say where the settings came from; a run and the
// history say nothing of it.
TEST(LocateSettings, ADryRunTellsOfTheConfigurationFolder) {
  using check::SettingsUse;
  for (const SettingsUse use : {SettingsUse::run, SettingsUse::dry_run, SettingsUse::watch, SettingsUse::history}) {
    const bool tell = use == SettingsUse::dry_run || use == SettingsUse::watch;
    Stage stage;
    stage.files.set_environment("XDG_CONFIG_HOME", "/c");
    stage.files.add_file("/c/veldor/VELDOR.DEF", "*z\r\n");
    SettingsLocation found;
    ASSERT_EQ(check::locate_settings(stage.services, nullptr, use, found), Result::ok);
    stage.diagnostics.release();
    EXPECT_EQ(stage.files.errors(),
              tell ? "veldor: /c/veldor/VELDOR.DEF: note: the settings in the configuration folder: the current "
                     "folder holds no VELDOR.DEF\n"
                   : "")
        << tell;
  }
}

TEST(LocateSettings, AnArgumentTooLongForAPathIsRefused) {
  Stage stage;
  const std::string argument(check::kPathSize - 10, 'a');
  SettingsLocation found;
  EXPECT_NE(check::locate_settings(stage.services, argument.c_str(), check::SettingsUse::run, found), Result::ok);
  EXPECT_EQ(stage.files.output(), screen::kDirectoryTooLong);
}

// A watch that the user ends as soon as it begins.
class StopAtOnce : public platform::WatchWait {
 public:
  void begin(const char*) override {}
  void watch_file(int, const char*) override {}
  platform::Wake wait() override { return platform::Wake::stop; }
  void end() override {}
};

// A run, a watch and the history find the same VELDOR.DEF.
TEST(LocateSettings, RunWatchAndHistoryAlike) {
  const std::string def = "/home/u/.config/veldor/VELDOR.DEF";
  const std::string settings =
      "*d\r\n/logs/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*l\r\nHIS\r\n*a\r\n96/03/04 23:10:00\r\n*z\r\n";
  const std::string log = screen::kPrevious + "96/03/04 23:10:00\r\n" + screen::kLogout + "96/03/05 21:00:00\r\n";
  {
    Harness h;
    h.files.set_environment("HOME", "/home/u");
    h.files.add_file(def, settings);
    h.files.add_file("/logs/NF0305.LOG", log);
    EXPECT_EQ(h.run(), 0);
    EXPECT_NE(h.files.contents(def).find("*a\r\n96/03/05 21:00:00\r\n"), std::string::npos) << "the record moved";
    EXPECT_TRUE(h.files.exists("/home/u/.config/veldor/HIS")) << "the history beside VELDOR.DEF";
    check::RunOptions history;
    history.history = true;
    h.files.clear_output();
    EXPECT_EQ(h.run(history), 0);
    EXPECT_NE(h.files.output().find("moved"), std::string::npos) << h.files.output();
  }
  Stage stage;
  stage.files.set_environment("HOME", "/home/u");
  stage.files.add_file(def, settings);
  stage.files.add_file("/logs/NF0305.LOG", log);
  StopAtOnce wait;
  check::RunOptions watch;
  watch.watch = true;
  EXPECT_EQ(check::watch_logs(watch, stage.services, wait), 0);
  EXPECT_EQ(stage.files.open_count(def), 1);
}

struct LogFolderCase {
  const char* name;
  const char* directory;           // *d as read
  std::vector<std::string> files;  // what stands on the disk
  bool configured;                 // the settings came from the configuration folder
  const char* settled;             // *d afterwards
  std::string errors;
};

// On 1996-03-05, with *h NF and *w .LOG; the current folder is /work/.
TEST(SettleLogFolder, TakesAFolderNamedWithoutItsSeparatorAndNamesAMissingOne) {
  const std::string at = "veldor: /c/veldor/VELDOR.DEF: note: ";
  for (const LogFolderCase& c : {
           LogFolderCase{"with its separator", "logs/", {"logs/NF0305.LOG"}, false, "logs/", ""},
           LogFolderCase{"without it", "/h/logs", {"/h/logs/NF0304.LOG"}, false, "/h/logs/",
                         at + "*d names the folder /h/logs without its separator: the logs are read from "
                              "/h/logs/NF0305.LOG\n"},
           LogFolderCase{"a glued name that stands", "/h/logs", {"/h/logsNF0305.LOG", "/h/logs/NF0305.LOG"}, false,
                         "/h/logs", ""},
           LogFolderCase{"no such folder to take", "/h/logs", {"/h/other"}, false, "/h/logs", ""},
           LogFolderCase{"a missing folder", "/h/logs/", {"/h/other"}, false, "/h/logs/",
                         "veldor: /h/logs/: note: no such folder: *d in VELDOR.DEF names it for the logs\n"},
           LogFolderCase{"a missing folder glued", "/none/logs", {"/h/x"}, false, "/none/logs",
                         "veldor: /none/: note: no such folder: *d in VELDOR.DEF names it for the logs\n"},
           LogFolderCase{"the current folder", "", {}, false, "", ""},
           LogFolderCase{"relative, configured", "logs/", {"logs/NF0305.LOG"}, true, "logs/",
                         at + "*d \"logs/\" counts from the current folder, not from VELDOR.DEF's: the logs are "
                              "read from /work/logs/\n"},
           LogFolderCase{"none, configured", "", {}, true, "",
                         at + "*d \"\" counts from the current folder, not from VELDOR.DEF's: the logs are read from "
                              "/work/\n"},
           LogFolderCase{"absolute, configured", "/h/logs/", {"/h/logs/NF0305.LOG"}, true, "/h/logs/", ""},
       }) {
    Stage stage;
    for (const std::string& file : c.files) stage.files.add_file(file, "");
    SettingsLocation location{};
    std::strcpy(location.path, "/c/veldor/VELDOR.DEF");
    std::strcpy(location.folder, "/c/veldor/");
    location.configured = c.configured;
    check::Settings settings{};
    std::strcpy(settings.log_directory, c.directory);
    std::strcpy(settings.log_head, "NF");
    std::strcpy(settings.log_tail, ".LOG");
    check::settle_log_folder(stage.services, location, {1996, 3, 5}, settings);
    stage.diagnostics.release();
    EXPECT_STREQ(settings.log_directory, c.settled) << c.name;
    EXPECT_EQ(stage.files.errors(), c.errors) << c.name;
    for (const std::string& file : c.files) EXPECT_EQ(stage.files.open_count(file), 0) << c.name << ": " << file;
  }
}

}  // namespace
