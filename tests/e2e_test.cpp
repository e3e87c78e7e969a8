// Runs the built program in scratch folders, as a user would, and compares
// the bytes it prints, the settings file it leaves and its exit status.
#if defined(_WIN32)
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>

#include "child_process.h"
#endif
#include "day_stamp.h"
#include "scratch_dir.h"
#include "screen_texts.h"
#include "sjis.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // the error channel
};

#if defined(_WIN32)

// The program, and the interpreter's PAUSE, are started with a path made
// absolute here: the tests move into scratch folders on another drive.
const fs::path kVeldor = fs::absolute(VELDOR_EXE);

// Reads a pipe to its end.
std::string read_all(HANDLE read_end) {
  std::string bytes;
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(read_end, buffer, sizeof buffer, &n, nullptr) && n > 0) bytes.append(buffer, n);
  return bytes;
}

// Runs `command_line` (with `program` as the program) in `dir`, standard
// input the NUL device, standard output and the error channel pipes, read
// one after the other (each holds what the tests' programs write); the
// environment is the test's own.
Outcome run_program(const fs::path& program, const std::string& command_line, const fs::path& dir) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE out_read = nullptr;
  HANDLE out_write = nullptr;
  HANDLE err_read = nullptr;
  HANDLE err_write = nullptr;
  if (!CreatePipe(&out_read, &out_write, &inherit, 1 << 16)) return {};
  if (!CreatePipe(&err_read, &err_write, &inherit, 1 << 16)) return {};
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
  HANDLE null_in = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null_in;
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  std::wstring line(command_line.begin(), command_line.end());
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(program.wstring().c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      dir.wstring().c_str(), &startup, &process);
  CloseHandle(out_write);
  CloseHandle(err_write);
  CloseHandle(null_in);
  Outcome outcome;
  if (started) {
    outcome.out = read_all(out_read);
    outcome.err = read_all(err_read);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    outcome.status = static_cast<int>(code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  CloseHandle(out_read);
  CloseHandle(err_read);
  // The C runtime's standard error is in text mode: LF went out as CR LF.
  for (std::size_t at = 0; (at = outcome.err.find("\r\n", at)) != std::string::npos;) outcome.err.erase(at, 1);
  return outcome;
}

Outcome run_veldor(const fs::path& dir, const std::vector<std::string>& args) {
  std::string line = "\"";
  line += kVeldor.string() + "\"";
  for (const std::string& a : args) line += " " + a;
  return run_program(kVeldor, line, dir);
}

#else

struct RunAs {
  std::vector<std::string> env = {"LC_ALL=C"};
  // As root, run as the user nobody, for whom the test's files are
  // read-only (root may write any file).
  bool unprivileged = false;
};

// Runs veldor in `dir` with no standard input.
Outcome run_veldor(const fs::path& dir, const std::vector<std::string>& args, const RunAs& as = {}) {
  child::Launch launch;
  launch.program = VELDOR_EXE;
  launch.dir = dir;
  launch.args = args;
  launch.env = as.env;
  // The settings of the person who runs the tests stay out of reach.
  if (std::none_of(launch.env.begin(), launch.env.end(), [](const std::string& e) { return e.rfind("HOME=", 0) == 0; })) {
    launch.env.push_back("HOME=" + dir.string());
    launch.env.push_back("XDG_CONFIG_HOME=" + (dir / ".config").string());
  }
  launch.unprivileged = as.unprivileged;
  const child::Outcome ran = child::run(launch);
  EXPECT_FALSE(ran.timed_out) << "killed at the deadline";
  return {ran.status, ran.out, ran.err};
}

#endif

const std::string& kBannerSjis = screen::kBanner;
const std::string& kPrevious = screen::kPrevious;
const std::string& kLogout = screen::kLogout;
const std::string kChat = sjis(u8"ＳＹＳＯＰ：こんばんは。\r\n");
using screen::Verdict;

// The screen of a complete run.  Into a pipe, as here, the run does not
// pause: no prompt follows the report.
std::string report_screen(const std::string& host, const std::string& recorded, Verdict verdict) {
  return kBannerSjis + screen::report(host, recorded, verdict);
}

std::string settings(const std::string& recorded_line, const std::string& tail = "*z\r\n") {
  return "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n" + recorded_line + tail;
}

// The settings file after a run: as it was, or with `written` after the
// first `*a` line (a place, `*p` and its line, after `*b`'s value) and
// the old file's bytes after it.
void expect_settings(const std::string& file, const std::string& old, const std::optional<std::string>& written) {
  if (!written) {
    EXPECT_EQ(file, old);
    return;
  }
  const std::size_t place = file.find("*p\r\n");
  ASSERT_NE(place, std::string::npos) << file;
  const std::size_t place_end = file.find("\r\n", place + 4) + 2;
  const std::string without = file.substr(0, place) + file.substr(place_end);
  const std::size_t end = place_end + 4;  // the "*z" line after the place
  ASSERT_EQ(file.substr(place_end, 4), "*z\r\n");
  EXPECT_EQ(without.substr(0, end - (place_end - place)), *written);
  EXPECT_EQ(file.substr(end), end < old.size() ? old.substr(end) : "") << "the old bytes after the new tail stay";
}

struct RoadCase {
  const char* name;
  std::optional<std::string> settings;  // none: no VELDOR.DEF
  std::optional<std::string> log;       // none: no log for today
  std::string screen;                   // everything printed
  std::optional<std::string> after;     // the settings file after; none: unchanged
  int status;
  std::string errors = "";              // standard error; LOG stands for today's log
};
std::ostream& operator<<(std::ostream& os, const RoadCase& c) { return os << c.name; }

// Where no VELDOR.DEF stands: POSIX looks in the configuration folder too.
#if defined(_WIN32)
const char kNoSettings[] = "veldor: VELDOR.DEF: No such file or directory\n";
#else
const char kNoSettings[] = "veldor: VELDOR.DEF: not in the current folder, nor at <home>/.config/veldor/VELDOR.DEF\n";
#endif

class WholeRoad : public testing::TestWithParam<RoadCase> {};

TEST_P(WholeRoad, ScreenSettingsAndStatus) {
  const RoadCase& c = GetParam();
  ScratchDir dir(testing::TempDir());
  const fs::path def = dir.path / "VELDOR.DEF";
  if (c.settings) {
    ASSERT_TRUE(write_file(def, *c.settings));
  }
  for (int attempt = 0; attempt < 2; ++attempt) {  // a second try only when midnight passed meanwhile
    const std::string day = day_stamp();
    const std::string log = "LOG/NF" + day + ".LOG";
    if (c.log) write_file(dir.path / log, *c.log);
    const Outcome outcome = run_veldor(dir.path, {});
    if (day_stamp() != day && attempt == 0) {
      if (c.settings) write_file(def, *c.settings);
      continue;
    }
    EXPECT_EQ(outcome.out, c.screen);
    EXPECT_EQ(outcome.status, c.status);
    std::string errors = c.errors;
    for (std::size_t at = 0; (at = errors.find("LOG:", at)) != std::string::npos; at += log.size()) {
      errors.replace(at, 3, log);
    }
    // <absolute> stands for today's log as an absolute path.
    const std::size_t absolute = errors.find("<absolute>");
    if (absolute != std::string::npos) errors.replace(absolute, 10, (dir.path / fs::path(log).make_preferred()).string());
    // <home> stands for the scratch folder, the run's HOME.
    const std::size_t home = errors.find("<home>");
    if (home != std::string::npos) errors.replace(home, 6, dir.path.string());
    EXPECT_EQ(outcome.err, errors);
    if (c.settings) expect_settings(read_file(def), *c.settings, c.after);
    break;
  }
}

const std::string kStampA = "96/03/04 23:10:00";
const std::string kStampB = "96/03/05 21:00:00";
const std::string kStampC = "96/03/05 23:30:00";
const std::string kLater = "96/03/05 07:00:00";
const std::string kEarlier = "96/03/04 20:00:00";
const std::string kDay = kPrevious + kStampA + "\r\n" + kChat + kLogout + kStampB + "\r\n";
// The log's lines that a warning shows around its login line.
std::string shown_lines(const std::vector<std::string>& before, const std::string& login,
                        const std::vector<std::string>& after) {
  std::string shown;
  for (const std::string& line : before) shown += "  " + line + "\n";
  shown += "->" + login + "\n";
  for (const std::string& line : after) shown += "  " + line + "\n";
  return shown;
}
const std::string kNoSession = "veldor: note: no session since the last run\n";
const std::string kNoRecord = "veldor: note: no logout recorded yet\n";
const std::string kNoLogout = "veldor: note: no logout line; VELDOR.DEF left as it was\n";
std::string first_run(const std::string& line, const std::string& host) {
  return "veldor: LOG:" + line + ": note: no logout recorded yet; the login line reports " + host + "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WholeRoad,
    testing::Values(
        RoadCase{"Ok", settings(kStampA + "\r\n"), kDay, report_screen(kStampA, kStampA, Verdict::ok),
                 settings(kStampB + "\r\n", "*b\r\n" + kStampA + "\r\n*z\r\n"), 0},
        RoadCase{"Warning", settings(kEarlier + "\r\n"), kDay, report_screen(kStampA, kEarlier, Verdict::warning),
                 settings(kStampB + "\r\n", "*b\r\n" + kEarlier + "\r\n*z\r\n"), 0,
                 "veldor: LOG:1: the login line reports " + kStampA + "; expected " + kEarlier + "\n" +
                     shown_lines({}, kPrevious + kStampA, {kChat.substr(0, kChat.size() - 2)})},
        RoadCase{"Doubtful", settings(kLater + "\r\n"), kDay, report_screen(kStampA, kLater, Verdict::doubtful),
                 settings(kStampB + "\r\n", "*b\r\n" + kLater + "\r\n*z\r\n"), 0,
                 "veldor: LOG:1: the login line reports " + kStampA + ", earlier than the " + kLater + " expected\n"},
        // Nothing recorded yet is nothing to compare with: no warning.
        RoadCase{"FirstRunEmptyRecordedStamp", settings("\r\n"), kDay, report_screen(kStampA, "", Verdict::doubtful),
                 settings(kStampB + "\r\n", "*b\r\n\r\n*z\r\n"), 0, first_run("1", kStampA)},
        // Nothing seen is no all-clear, and a day without a logout keeps
        // the record for the next run.
        RoadCase{"LogWithoutEitherLine", settings(kStampA + "\r\n"), kChat + kChat,
                 report_screen("", kStampA, Verdict::doubtful), std::nullopt, 0, kNoSession + kNoLogout},
        RoadCase{"BothStampsEmpty", settings("\r\n"), kChat, report_screen("", "", Verdict::doubtful), std::nullopt, 0,
                 kNoRecord + kNoLogout},
        // The second login shows the user's own first logout.
        RoadCase{"TwoSessionsNoIntrusion", settings(kStampA + "\r\n"),
                 kDay + kPrevious + kStampB + "\r\n" + kLogout + kStampC + "\r\n",
                 report_screen(kStampA, kStampA, Verdict::ok), settings(kStampC + "\r\n", "*b\r\n" + kStampA + "\r\n*z\r\n"), 0},
        RoadCase{"IntrusionBetweenTwoSessions", settings(kStampA + "\r\n"),
                 kDay + kPrevious + "96/03/05 22:00:00\r\n" + kLogout + kStampC + "\r\n",
                 report_screen("96/03/05 22:00:00", kStampB, Verdict::warning),
                 settings(kStampC + "\r\n", "*b\r\n" + kStampA + "\r\n*z\r\n"), 0,
                 "veldor: LOG:4: the login line reports 96/03/05 22:00:00; expected " + kStampB + "\n" +
                     shown_lines({kChat.substr(0, kChat.size() - 2), kLogout + kStampB}, kPrevious + "96/03/05 22:00:00",
                                 {kLogout + kStampC})},
        RoadCase{"Utf8LogWithByteOrderMark", settings(kStampA + "\r\n"),
                 "\xEF\xBB\xBF" + screen::kPreviousUtf8 + kStampA + "\n" + screen::kLogoutUtf8 + kStampB + "\n",
                 report_screen(kStampA, kStampA, Verdict::ok), settings(kStampB + "\r\n", "*b\r\n" + kStampA + "\r\n*z\r\n"), 0},
        RoadCase{"PrefixesOutOfPlaceDoNotMatch", settings("\r\n"),
                 "Re: " + kPrevious + kStampA + "\r\n" + kLogout.substr(1) + kStampB + "\r\n",
                 report_screen("", "", Verdict::doubtful), std::nullopt, 0, kNoRecord + kNoLogout},
        // In a log a CR ends a time as an LF does, and a 0x1A is a byte like
        // any other: here it only stands at the start of a line.
        RoadCase{"CrEndsATimeAndEndOfTextByteIsOrdinary", settings(kStampA + "\r\n"),
                 kPrevious + "96/03/04\r 23:10:00\r\n" + kLogout + kStampB + "\r\n\x1A" + kLogout + "99/99/99\r\n",
                 report_screen("96/03/04", kStampA, Verdict::doubtful),
                 settings(kStampB + "\r\n", "*b\r\n" + kStampA + "\r\n*z\r\n"), 0,
                 "veldor: LOG:1: the login line reports 96/03/04, earlier than the " + kStampA + " expected\n"},
        // The rest of a long line is no line start, however it runs.
        RoadCase{"PrefixAfterALongLineDoesNotCount", settings("\r\n"), std::string(89, '-') + kLogout + kStampB + "\r\n",
                 report_screen("", "", Verdict::doubtful), std::nullopt, 0, kNoRecord + kNoLogout},
        RoadCase{"ForgedLogoutTimeIsNotRecorded", settings(kStampA + "\r\n"),
                 kPrevious + kStampA + "\r\n" + kLogout + "*dEVIL/\r\n", report_screen(kStampA, kStampA, Verdict::ok),
                 std::nullopt, 0,
                 "veldor: LOG: note: a logout line whose time VELDOR.DEF could not keep (a '*' first, or 0x1A) was left out\n" + kNoLogout},
        // The host's stamp is cut at 22 bytes and has no LF; recorded, the
        // same time has one.  They are equal, and the cut one is written
        // back as a whole line.
        RoadCase{"FullLengthStampsCompareAsShown", settings("1996/03/04 23:10:00 JS\r\n"),
                 kPrevious + "1996/03/04 23:10:00 JST\r\n" + kLogout + "1996/03/05 21:00:00 JST\r\n",
                 report_screen("1996/03/04 23:10:00 JS", "1996/03/04 23:10:00 JS", Verdict::ok),
                 settings("1996/03/05 21:00:00 JS\r\n", "*b\r\n1996/03/04 23:10:00 JS\r\n*z\r\n"), 0},
        RoadCase{"ControlBytesInStampsAreShownHarmlessly", settings("\r\n"),
                 kPrevious + "\x1B]0;x\a\x1B[2J\r\n", report_screen("^[]0;x^G^[[2J", "", Verdict::doubtful),
                 std::nullopt, 0, first_run("1", "^[]0;x^G^[[2J") + kNoLogout},
        RoadCase{"LongerOldTailStaysAfterNewEnd",
                 settings("R\r\n", "*b\r\n" + kStampA + "\r\n*z\r\n" + std::string(300, 'o') + "\r\n"),
                 kLogout + "T\r\n", report_screen("", "R", Verdict::doubtful), settings("T\r\n", "*b\r\nR\r\n*z\r\n"), 0,
                 "veldor: LOG:1: a logout line with no login line since the logout before; expected R\n"},
        // Written after *z, the record would be read by no run: the
        // report, then no update.
        RoadCase{"StampMarkerAfterTheEndMarker", "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*z\r\n*a\r\n",
                 kLogout + "T\r\n",
                 kBannerSjis + screen::report("", "", Verdict::doubtful) + screen::kSettingsUpdateFailed,
                 std::nullopt, 3,
                 "veldor: LOG:1: a logout line with no login line since the logout before; expected \n"
                 "veldor: VELDOR.DEF: the *a line stands after *z, where no run reads it; move *a and its value above "
                 "*z (VELDOR.DEF left as it was)\n"},
        RoadCase{"FirstOfTwoStampMarkersIsRewritten", settings("first\r\n*a\r\nsecond\r\n"), kLogout + "T\r\n",
                 report_screen("", "second", Verdict::doubtful), settings("T\r\n", "*b\r\nsecond\r\n*z\r\n"), 0,
                 "veldor: LOG:1: a logout line with no login line since the logout before; expected second\n"},
        // Settings that the update would overwrite: the report, then no update.
        RoadCase{"SettingsPlacedAfterTheStampMarker", "*a\r\n" + kStampA + "\r\n*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*z\r\n",
                 kDay,
                 kBannerSjis + screen::report(kStampA, kStampA, Verdict::ok) + screen::kSettingsUpdateFailed,
                 std::nullopt, 3,
                 "veldor: VELDOR.DEF: *d, *h, *w or *l stands after *a and would be lost; move *a, *b and *z below "
                 "them (VELDOR.DEF left as it was)\n"},
        // A first run, `*a` empty: the update would also grow the file.
        RoadCase{"FirstRunWithTheTailAfterTheStampMarker", "*d\r\nLOG/\r\n*h\r\nNF\r\n*a\r\n\r\n*w\r\n.LOG\r\n*z\r\n",
                 kDay,
                 kBannerSjis + screen::report(kStampA, "", Verdict::doubtful) + screen::kSettingsUpdateFailed,
                 std::nullopt, 3,
                 first_run("1", kStampA) +
                     "veldor: VELDOR.DEF: *d, *h, *w or *l stands after *a and would be lost; move *a, *b and *z below "
                     "them (VELDOR.DEF left as it was)\n"},
        RoadCase{"SettingsMissing", std::nullopt, std::nullopt, kBannerSjis + screen::kSettingsOpenFailed,
                 std::nullopt, 2, kNoSettings},
        RoadCase{"SettingsEmpty", "", std::nullopt, kBannerSjis + screen::kSettingsReadFailed, std::nullopt, 1,
                 "veldor: VELDOR.DEF: ends before its *z line\n"},
        RoadCase{"SettingsValueTooLong", "*h\r\nLONGHEAD9\r\n*z\r\n", std::nullopt,
                 kBannerSjis + screen::kSettingsValueTooLong, std::nullopt, 1,
                 "veldor: VELDOR.DEF: the *h value is longer than 8 bytes\n"},
        RoadCase{"LogMissing", settings("\r\n"), std::nullopt, kBannerSjis + screen::kLogOpenFailed,
                 std::nullopt, 2,
                 "veldor: LOG/: note: no such folder: *d in VELDOR.DEF names it for the logs\n"
                 "veldor: <absolute>: No such file or directory\n"}),
    [](const testing::TestParamInfo<RoadCase>& info) { return info.param.name; });


TEST(CommandLine, ArgumentNamesTheSettingsDirectoryOfAnyLength) {
  ScratchDir dir(testing::TempDir());
  // A directory of 200 bytes and more, made of folders of 50.
  std::string folder;
  for (int i = 0; i < 4; ++i) folder += std::string(49, static_cast<char>('a' + i)) + "/";
  write_file(dir.path / folder / "VELDOR.DEF", "*d\r\n" + std::string("conf/") + "\r\n*h\r\nNF\r\n*a\r\n\r\n*z\r\n");
  const std::string day = day_stamp();
  write_file(dir.path / "conf" / ("NF" + day), kChat + kLogout + kStampB + "\r\n");
  const Outcome outcome = run_veldor(dir.path, {folder});
  EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
  expect_settings(read_file(dir.path / folder / "VELDOR.DEF"), "",
                  "*d\r\nconf/\r\n*h\r\nNF\r\n*a\r\n" + kStampB + "\r\n*b\r\n\r\n*z\r\n");
}

TEST(CommandLine, ArgumentLongerThanAPathIsRefused) {
  ScratchDir dir(testing::TempDir());
  const Outcome outcome = run_veldor(dir.path, {std::string(5000, 'x')});
  EXPECT_EQ(outcome.out, kBannerSjis + screen::kDirectoryTooLong);
  EXPECT_EQ(outcome.err, "veldor: the directory name is too long for a path\n");
  EXPECT_EQ(outcome.status, 1);
}

#if !defined(_WIN32)
// What the user is told when a file exists but cannot be used: the screen
// as ever, and the file and the reason on standard error.
TEST(Failures, NameTheFileAndTheReason) {
  ScratchDir dir(testing::TempDir());
  // Open to the user that the unprivileged runs take.
  fs::permissions(dir.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  const std::string day = day_stamp();
  const std::string log = "LOG/NF" + day + ".LOG";
  ASSERT_TRUE(write_file(dir.path / "VELDOR.DEF", settings(kStampA + "\r\n")));
  // A folder where the log should be.
  fs::create_directories(dir.path / log);
  Outcome outcome = run_veldor(dir.path, {});
  EXPECT_EQ(outcome.out, kBannerSjis + screen::kLogOpenFailed);
  EXPECT_EQ(outcome.err, "veldor: " + log + ": not a regular file (a directory)\n");
  EXPECT_EQ(outcome.status, 2);
  fs::remove(dir.path / log);

  // A log that this user may not read.
  ASSERT_TRUE(write_file(dir.path / log, kDay));
  fs::permissions(dir.path / log, fs::perms::none);
  outcome = run_veldor(dir.path, {}, RunAs{{"LC_ALL=C"}, true});
  EXPECT_EQ(outcome.out, kBannerSjis + screen::kLogOpenFailed);
  EXPECT_EQ(outcome.err, "veldor: " + log + ": Permission denied\n");
  EXPECT_EQ(outcome.status, 2);

  // Settings that this user may read but not write: the report, then the
  // open message of the update.
  fs::permissions(dir.path / log, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(dir.path / "VELDOR.DEF", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  outcome = run_veldor(dir.path, {}, RunAs{{"LC_ALL=C"}, true});
  EXPECT_EQ(outcome.out, report_screen(kStampA, kStampA, Verdict::ok) + screen::kSettingsOpenFailed);
  EXPECT_EQ(outcome.err, "veldor: VELDOR.DEF: Permission denied\n");
  EXPECT_EQ(outcome.status, 3) << "the report was shown, the record did not move";
  EXPECT_EQ(read_file(dir.path / "VELDOR.DEF"), settings(kStampA + "\r\n"));
}
#endif

// The operand names the settings directory, also one whose name begins
// with '-' after "--".
TEST(CommandLine, OperandNamesTheSettingsDirectory) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"conf/"}, std::vector<std::string>{"--", "-conf/"}}) {
    ScratchDir dir(testing::TempDir());
    const std::string folder = args.back().substr(0, args.back().size() - 1);
    write_file(dir.path / folder / "VELDOR.DEF", "*d\r\n" + args.back() + "\r\n*h\r\nNF\r\n*a\r\n\r\n*z\r\n");
    const std::string day = day_stamp();
    write_file(dir.path / folder / ("NF" + day), kChat + kLogout + kStampB + "\r\n");
    const Outcome outcome = run_veldor(dir.path, args);
    EXPECT_EQ(outcome.status, 0) << args.back() << ": " << outcome.out << outcome.err;
    expect_settings(read_file(dir.path / folder / "VELDOR.DEF"), "",
                    "*d\r\n" + args.back() + "\r\n*h\r\nNF\r\n*a\r\n" + kStampB + "\r\n*b\r\n\r\n*z\r\n");
  }
}

#if !defined(_WIN32)
// A locale that names UTF-8 means UTF-8 into a pipe too, also where the
// system does not have it (ja_JP.UTF-8 on a fresh system); the first of
// LC_ALL, LC_CTYPE and LANG that is set and not empty counts.
TEST(Console, Utf8LocaleShowsJapaneseAsUtf8) {
  const std::string utf8_screen = "\x1B[2J\x1B[H" + utf8(u8"NIFTY-Serve用　パスワード監視ソフト「VELDOR　Ver.1」") +
                                  "         by T.Kavorne\r\n\r\n" + utf8(u8"VELDOR.DEFがオープンできません") +
                                  "\r\n\r\n\a\a\r\n";
  const std::string bytes_screen = kBannerSjis + screen::kSettingsOpenFailed;
  struct Case {
    std::vector<std::string> env;
    bool utf8;
  };
  for (const Case& c : {Case{{"LC_ALL=C.UTF-8"}, true}, Case{{"LANG=ja_JP.UTF-8"}, true},
                        Case{{"LC_CTYPE=ja_JP.utf8", "LANG=C"}, true}, Case{{"LC_ALL=", "LANG=en_US.UTF-8"}, true},
                        Case{{"LC_ALL=C", "LANG=ja_JP.UTF-8"}, false}, Case{{"LANG=ja_JP.SJIS"}, false}}) {
    ScratchDir dir(testing::TempDir());
    const Outcome outcome = run_veldor(dir.path, {}, RunAs{c.env});
    EXPECT_EQ(outcome.out, c.utf8 ? utf8_screen : bytes_screen) << c.env.back();
    EXPECT_EQ(outcome.status, 2);
  }
}
#endif

}  // namespace

namespace {

// The names in a folder and their bytes.
std::vector<std::pair<std::string, std::string>> folder_contents(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> contents;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    contents.emplace_back(fs::relative(entry.path(), folder).generic_string(),
                          entry.is_regular_file() ? read_file(entry.path()) : "<folder>");
  std::sort(contents.begin(), contents.end());
  return contents;
}

struct CommandLineCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* out_start;  // how standard output begins; nullptr: it stays empty
  const char* err_start;  // how the error channel begins; nullptr: it stays empty
};
std::ostream& operator<<(std::ostream& os, const CommandLineCase& c) { return os << c.name; }

class Options : public testing::TestWithParam<CommandLineCase> {};

// --help, --version and every usage error clear no screen, wait for no
// key and touch no file.
TEST_P(Options, PrintOnlyAndTouchNothing) {
  const CommandLineCase& c = GetParam();
  ScratchDir dir(testing::TempDir());
  ASSERT_TRUE(write_file(dir.path / "VELDOR.DEF", settings(kStampA + "\r\n")));
  ASSERT_TRUE(write_file(dir.path / "LOG" / ("NF" + day_stamp() + ".LOG"), kDay));
  const auto before = folder_contents(dir.path);
  const Outcome outcome = run_veldor(dir.path, c.args);
  EXPECT_EQ(outcome.status, c.status);
  for (const auto& [text, start] : {std::pair{outcome.out, c.out_start}, std::pair{outcome.err, c.err_start}}) {
    if (start == nullptr) {
      EXPECT_EQ(text, "");
    } else {
      EXPECT_EQ(text.rfind(start, 0), 0u) << text;
    }
  }
  EXPECT_EQ(outcome.out.find('\x1B'), std::string::npos) << "no screen clearing";
  EXPECT_EQ(outcome.out.find('\r'), std::string::npos) << "plain text lines";
  if (c.err_start != nullptr) {
    // One line, and where to read more.
    EXPECT_EQ(outcome.err.substr(outcome.err.find('\n') + 1), "Try 'veldor --help'.\n") << outcome.err;
  }
  EXPECT_EQ(folder_contents(dir.path), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Options,
    testing::Values(CommandLineCase{"Help", {"--help"}, 0, "Usage: veldor [-n] [-s] [--] [DIRECTORY]\n", nullptr},
                    CommandLineCase{"ShortHelp", {"-h"}, 0, "Usage: veldor [-n] [-s] [--] [DIRECTORY]\n", nullptr},
                    CommandLineCase{"Version", {"--version"}, 0, "veldor " VELDOR_VERSION "\n", nullptr},
                    CommandLineCase{"UnknownLongOption", {"--bogus"}, 2, nullptr, "veldor: --bogus: unknown option"},
                    CommandLineCase{"UnknownShortOption", {"-x", "conf/"}, 2, nullptr, "veldor: -x: unknown option"},
                    CommandLineCase{"LoneDash", {"-"}, 2, nullptr, "veldor: -: unknown option"},
                    CommandLineCase{"TwoDirectories", {"a/", "b/"}, 2, nullptr, "veldor: b/: extra argument"},
                    CommandLineCase{"OptionAfterTheDirectory", {"a/", "--help"}, 2, nullptr, "veldor: --help: extra argument"}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

}  // namespace

namespace {

// A dry run shows what a run would, says why on standard error, pauses
// for nothing and leaves VELDOR.DEF byte for byte; with --verdict-status
// the status tells the verdict, dry or not.
TEST(Modes, DryRunAndVerdictStatus) {
  struct Case {
    const char* name;
    std::string record;
    Verdict verdict;
    int status;  // with --verdict-status
  };
  for (const Case& c : {Case{"ok", kStampA, Verdict::ok, 0}, Case{"warning", kEarlier, Verdict::warning, 4},
                        Case{"doubtful", kLater, Verdict::doubtful, 5}}) {
    for (const bool dry : {true, false}) {
      ScratchDir dir(testing::TempDir());
      const std::string before = settings(c.record + "\r\n");
      ASSERT_TRUE(write_file(dir.path / "VELDOR.DEF", before));
      ASSERT_TRUE(write_file(dir.path / "LOG" / ("NF" + day_stamp() + ".LOG"), kDay));
      std::vector<std::string> args = {"--verdict-status"};
      if (dry) args.insert(args.begin(), "-n");
      const Outcome outcome = run_veldor(dir.path, args);
      const std::string screen = kBannerSjis + screen::report(kStampA, c.record, c.verdict);
      EXPECT_EQ(outcome.out, screen) << c.name << (dry ? ", dry" : "");
      EXPECT_EQ(outcome.status, c.status) << c.name << (dry ? ", dry" : "");
      EXPECT_EQ(outcome.err.empty(), c.verdict == Verdict::ok) << outcome.err;
      if (dry) {
        EXPECT_EQ(read_file(dir.path / "VELDOR.DEF"), before) << c.name;
      } else {
        EXPECT_NE(read_file(dir.path / "VELDOR.DEF"), before) << c.name;
      }
      // Without --verdict-status a dry run ends as a run does.
      if (dry) {
        EXPECT_EQ(run_veldor(dir.path, {"--dry-run"}).status, 0) << c.name;
      }
    }
  }
}

#if !defined(_WIN32)
// The place names the log by its absolute path, which VELDOR.DEF cannot
// keep where it holds a '*': the record moves, without a place, and a note
// says so.
TEST(Modes, APlaceThatCannotBeKeptIsNoted) {
  ScratchDir dir(testing::TempDir());
  const fs::path folder = dir.path / "a*b";
  fs::create_directories(folder);
  ASSERT_TRUE(write_file(folder / "VELDOR.DEF", settings(kStampA + "\r\n")));
  ASSERT_TRUE(write_file(folder / "LOG" / ("NF" + day_stamp() + ".LOG"), kDay));
  const Outcome outcome = run_veldor(folder, {});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(outcome.err.find("LOG: note: VELDOR.DEF cannot keep this path"), std::string::npos) << outcome.err;
  const std::string after = read_file(folder / "VELDOR.DEF");
  EXPECT_NE(after.find(kStampB), std::string::npos) << after;
  EXPECT_EQ(after.find("*p"), std::string::npos) << after;
}

// A warning whose update then fails still ends with the warning's status.
TEST(Modes, WarningGivesItsStatusWhenTheUpdateFails) {
  ScratchDir dir(testing::TempDir());
  // Open to the user that the unprivileged runs take.
  fs::permissions(dir.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  const std::string before = settings(kEarlier + "\r\n");
  ASSERT_TRUE(write_file(dir.path / "VELDOR.DEF", before));
  ASSERT_TRUE(write_file(dir.path / "LOG" / ("NF" + day_stamp() + ".LOG"), kDay));
  fs::permissions(dir.path / "VELDOR.DEF", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(dir.path / "LOG" / ("NF" + day_stamp() + ".LOG"),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Outcome outcome = run_veldor(dir.path, {"-s"}, RunAs{{"LC_ALL=C"}, true});
  EXPECT_EQ(outcome.status, 4) << outcome.err;
  EXPECT_NE(outcome.err.find("VELDOR.DEF: Permission denied"), std::string::npos) << outcome.err;
  outcome = run_veldor(dir.path, {}, RunAs{{"LC_ALL=C"}, true});
  EXPECT_EQ(outcome.status, 3) << "without the option, the update's status";
  EXPECT_EQ(read_file(dir.path / "VELDOR.DEF"), before);
}
#endif

}  // namespace

#if !defined(_WIN32)
namespace {

// In a log folder that others can write to (mode 1777), a log that another
// user wrote, or that others may write, is not believed.
TEST(Trust, LogsThatOthersCouldWriteArePassedOver) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  struct Case {
    const char* name;
    void (*make)(const fs::path& log);
    const char* why;
  };
  for (const Case& c : {
           Case{"another user's", [](const fs::path& log) { EXPECT_EQ(::chown(log.c_str(), 65534, 65534), 0); },
                "not trusted: it belongs to another user"},
           Case{"writable by others", [](const fs::path& log) { fs::permissions(log, fs::perms::others_write, fs::perm_options::add); },
                "not trusted: other users may write it"},
           Case{"through another user's link",
                [](const fs::path& log) {
                  fs::rename(log, log.string() + ".real");
                  fs::create_symlink(log.string() + ".real", log);
                  EXPECT_EQ(::lchown(log.c_str(), 65534, 65534), 0);
                },
                "not trusted: the symbolic link belongs to another user"},
       }) {
    ScratchDir dir(testing::TempDir());
    ASSERT_TRUE(write_file(dir.path / "VELDOR.DEF", settings(kStampA + "\r\n")));
    const fs::path log = dir.path / "LOG" / ("NF" + day_stamp() + ".LOG");
    ASSERT_TRUE(write_file(log, kDay));
    fs::permissions(dir.path / "LOG", fs::perms::all | fs::perms::sticky_bit);
    c.make(log);
    const Outcome outcome = run_veldor(dir.path, {});
    EXPECT_EQ(outcome.status, 2) << c.name;
    EXPECT_EQ(outcome.out, kBannerSjis + screen::kLogOpenFailed) << c.name;
    EXPECT_NE(outcome.err.find(std::string("LOG/NF") + day_stamp() + ".LOG: note: " + c.why), std::string::npos)
        << c.name << ": " << outcome.err;
    EXPECT_EQ(read_file(dir.path / "VELDOR.DEF"), settings(kStampA + "\r\n")) << c.name;
  }
}

}  // namespace
#endif
