// Runs the built program in scratch folders, as a user would, and compares
// the bytes it prints, the settings file it leaves and its exit status.
#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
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

#include "scratch_dir.h"
#include "sjis.h"

namespace {

namespace fs = std::filesystem;

std::string today_stamp() {
  const std::time_t now = std::time(nullptr);
  struct tm local;
#if defined(_WIN32)
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d%02d", local.tm_mon + 1, local.tm_mday);
  return stamp;
}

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
  return outcome;
}

Outcome run_veldor(const fs::path& dir, const std::vector<std::string>& args) {
  std::string line = "\"" + kVeldor.string() + "\"";
  for (const std::string& a : args) line += " " + a;
  return run_program(kVeldor, line, dir);
}

// What the interpreter's own PAUSE prints when it meets the end of its
// input: the part of the screen that veldor leaves to it.
std::string interpreter_pause() {
  char interpreter[MAX_PATH];
  const DWORD length = GetEnvironmentVariableA("COMSPEC", interpreter, sizeof interpreter);
  if (length == 0 || length >= sizeof interpreter) return "<no COMSPEC>";
  const Outcome outcome =
      run_program(interpreter, std::string("\"") + interpreter + "\" /C PAUSE", fs::current_path());
  return outcome.out;
}

#else

// Reads a pipe to its end and closes it.
std::string read_all(int fd) {
  std::string bytes;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return bytes;
}

// Runs veldor in `dir` with no standard input and the given environment.
// Standard output and the error channel are pipes, read one after the
// other (each holds what the tests have veldor write).
Outcome run_veldor(const fs::path& dir, const std::vector<std::string>& args,
                   const std::vector<std::string>& env = {"LC_ALL=C"}) {
  int out_fds[2];
  int err_fds[2];
  if (pipe(out_fds) != 0) return {};
  if (pipe(err_fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    dup2(out_fds[1], 1);
    dup2(err_fds[1], 2);
    close(out_fds[0]);
    close(err_fds[0]);
    std::vector<char*> argv{const_cast<char*>(VELDOR_EXE)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    execve(VELDOR_EXE, argv.data(), envp.data());
    _exit(127);
  }
  close(out_fds[1]);
  close(err_fds[1]);
  Outcome outcome;
  outcome.out = read_all(out_fds[0]);
  outcome.err = read_all(err_fds[0]);
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  outcome.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  return outcome;
}

#endif

const std::string kBannerSjis = "\x1B[2J\x1B[H" + sjis(u8"NIFTY-Serve用　パスワード監視ソフト「VELDOR　Ver.1」") +
                                "         by T.Kavorne\r\n\r\n";
#if defined(_WIN32)
// On Windows the pause is the real interpreter's.
const std::string kPause = interpreter_pause();
#else
const std::string kPause = sjis(u8"続行するには何かキーを押してください . . . ") + "\r\n";
#endif
const std::string kPrevious = sjis(u8"前回LOG OUT ");
const std::string kLogout = sjis(u8"        LOG OUT －－－ ");
const std::string kChat = sjis(u8"ＳＹＳＯＰ：こんばんは。\r\n");

enum class Verdict { warning, ok, doubtful };

std::string verdict_bytes(Verdict v) {
  switch (v) {
    case Verdict::warning:
      return sjis(u8"\x1B[43m警告！！\x1B[0m　\x1B[33mパスワードを盗まれた可能性があります！！\x1B[0m") + "\r\n\a\a\a\a\a";
    case Verdict::ok: return sjis(u8"\x1B[46mＯＫ！！\x1B[0m") + "\r\n\a";
    case Verdict::doubtful: return sjis(u8"\x1B[32m・・・・\x1B[0m\x1B[5;32m？\x1B[0m") + "\r\n\a\a";
  }
  return "";
}

// The screen of a complete run, through the pause after the report.
std::string report_screen(const std::string& host, const std::string& recorded, Verdict verdict) {
  return kBannerSjis + "\x1B[4;11H" + sjis(u8"☆☆☆　前回　ＬＯＧ　ＯＵＴ　☆☆☆") + "\x1B[6;5H" +
         sjis(u8"◆ホスト側          [ ") + host + " ]" + "\x1B[9;5H" + sjis(u8"◇パソコン側        [ ") + recorded +
         " ]\r\n\a" + "\x1B[12;9H" + verdict_bytes(verdict) + "\r\n\r\n\r\n" + kPause;
}

std::string settings(const std::string& recorded_line, const std::string& tail = "*z\r\n") {
  return "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n" + recorded_line + tail;
}

const std::string kSettingsOpen = sjis(u8"VELDOR.DEFがオープンできません") + "\r\n\r\n\a\a\r\n";
const std::string kSettingsRead = sjis(u8"VELDOR.DEFの読み込みに失敗しました") + "\r\n\r\n\a\a\r\n";
const std::string kTooLong = sjis(u8"VELDOR.DEFの設定値が長すぎます") + "\r\n\r\n\a\a\r\n";
const std::string kLogOpen = sjis(u8"ログ・ファイルがオープンできません") + "\r\n\r\n\a\a\r\n";

struct RoadCase {
  const char* name;
  std::optional<std::string> settings;  // none: no VELDOR.DEF
  std::optional<std::string> log;       // none: no log for today
  std::string screen;                   // everything printed, through the last pause
  std::optional<std::string> after;     // the settings file after; none: unchanged
  int status;
};
std::ostream& operator<<(std::ostream& os, const RoadCase& c) { return os << c.name; }

class WholeRoad : public testing::TestWithParam<RoadCase> {};

TEST_P(WholeRoad, ScreenSettingsAndStatus) {
  const RoadCase& c = GetParam();
  ScratchDir dir(testing::TempDir());
  const fs::path def = dir.path / "VELDOR.DEF";
  if (c.settings) {
    ASSERT_TRUE(write_file(def, *c.settings));
  }
  for (int attempt = 0; attempt < 2; ++attempt) {  // a second try only when midnight passed meanwhile
    const std::string day = today_stamp();
    if (c.log) write_file(dir.path / "LOG" / ("NF" + day + ".LOG"), *c.log);
    const Outcome outcome = run_veldor(dir.path, {});
    if (today_stamp() != day && attempt == 0) {
      if (c.settings) write_file(def, *c.settings);
      continue;
    }
    EXPECT_EQ(outcome.out, c.screen);
    EXPECT_EQ(outcome.status, c.status);
    if (c.settings) {
      EXPECT_EQ(read_file(def), c.after ? *c.after : *c.settings);
    }
    break;
  }
}

const std::string kStampA = "96/03/04 23:10:00";
const std::string kStampB = "96/03/05 21:00:00";
const std::string kLater = "96/03/05 07:00:00";
const std::string kEarlier = "96/03/04 20:00:00";
const std::string kDay = kPrevious + kStampA + "\r\n" + kChat + kLogout + kStampB + "\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, WholeRoad,
    testing::Values(
        RoadCase{"Ok", settings(kStampA + "\r\n"), kDay, report_screen(kStampA, kStampA, Verdict::ok),
                 settings(kStampB + "\r\n", "*b\r\n" + kStampA + "\r\n*z\r\n"), 0},
        RoadCase{"Warning", settings(kEarlier + "\r\n"), kDay, report_screen(kStampA, kEarlier, Verdict::warning),
                 settings(kStampB + "\r\n", "*b\r\n" + kEarlier + "\r\n*z\r\n"), 0},
        RoadCase{"Doubtful", settings(kLater + "\r\n"), kDay, report_screen(kStampA, kLater, Verdict::doubtful),
                 settings(kStampB + "\r\n", "*b\r\n" + kLater + "\r\n*z\r\n"), 0},
        RoadCase{"FirstRunEmptyRecordedStamp", settings("\r\n"), kDay, report_screen(kStampA, "", Verdict::warning),
                 settings(kStampB + "\r\n", "*b\r\n\r\n*z\r\n"), 0},
        RoadCase{"LogWithoutEitherLine", settings(kStampA + "\r\n"), kChat + kChat,
                 report_screen("", kStampA, Verdict::doubtful), settings("\r\n", "*b\r\n" + kStampA + "\r\n*z\r\n"), 0},
        RoadCase{"BothStampsEmpty", settings("\r\n"), kChat, report_screen("", "", Verdict::ok),
                 settings("\r\n", "*b\r\n\r\n*z\r\n"), 0},
        RoadCase{"TwoSessionsTheLastCounts", settings(kStampB + "\r\n"),
                 kDay + kPrevious + kStampB + "\r\n" + kLogout + "96/03/05 23:30:00\r\n",
                 report_screen(kStampB, kStampB, Verdict::ok),
                 settings("96/03/05 23:30:00\r\n", "*b\r\n" + kStampB + "\r\n*z\r\n"), 0},
        RoadCase{"PrefixesOutOfPlaceDoNotMatch", settings("\r\n"),
                 "Re: " + kPrevious + kStampA + "\r\n" + kLogout.substr(1) + kStampB + "\r\n",
                 report_screen("", "", Verdict::ok), settings("\r\n", "*b\r\n\r\n*z\r\n"), 0},
        RoadCase{"CrInsideLineAndEndOfTextBeforeLaterLogout", settings(kStampA + "\r\n"),
                 kPrevious + "96/03/04\r 23:10:00\r\n" + kLogout + kStampB + "\r\n\x1A" + kLogout + "99/99/99\r\n",
                 report_screen(kStampA, kStampA, Verdict::ok),
                 settings(kStampB + "\r\n", "*b\r\n" + kStampA + "\r\n*z\r\n"), 0},
        RoadCase{"LineLongerThanItsBufferIsTestedInPieces", settings("\r\n"),
                 std::string(89, '-') + kLogout + kStampB + "\r\n", report_screen("", "", Verdict::ok),
                 settings(kStampB + "\r\n", "*b\r\n\r\n*z\r\n"), 0},
        // The host's stamp is cut at 22 bytes and has no LF; recorded, the
        // same time has one.  They are equal, and the cut one is written
        // back as a whole line.
        RoadCase{"FullLengthStampsCompareAsShown", settings("1996/03/04 23:10:00 JS\r\n"),
                 kPrevious + "1996/03/04 23:10:00 JST\r\n" + kLogout + "1996/03/05 21:00:00 JST\r\n",
                 report_screen("1996/03/04 23:10:00 JS", "1996/03/04 23:10:00 JS", Verdict::ok),
                 settings("1996/03/05 21:00:00 JS\r\n", "*b\r\n1996/03/04 23:10:00 JS\r\n*z\r\n"), 0},
        RoadCase{"ControlBytesInStampsAreShownHarmlessly", settings("\r\n"),
                 kPrevious + "\x1B]0;x\a\x1B[2J\r\n", report_screen("^[]0;x^G^[[2J", "", Verdict::warning),
                 settings("\r\n", "*b\r\n\r\n*z\r\n"), 0},
        RoadCase{"LongerOldTailStaysAfterNewEnd", settings("R\r\n", "*b\r\n" + kStampA + "\r\n*z\r\nold-tail\r\n"),
                 kLogout + "T\r\n", report_screen("", "R", Verdict::doubtful),
                 settings("T\r\n", "*b\r\nR\r\n*z\r\n" + kStampA.substr(7) + "\r\n*z\r\nold-tail\r\n"), 0},
        RoadCase{"StampMarkerOnLastLine", "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*z\r\n*a\r\n", kLogout + "T\r\n",
                 report_screen("", "", Verdict::ok), "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*z\r\n*a\r\nT\r\n*b\r\n\r\n*z\r\n", 0},
        RoadCase{"FirstOfTwoStampMarkersIsRewritten", settings("first\r\n*a\r\nsecond\r\n"), kLogout + "T\r\n",
                 report_screen("", "second", Verdict::doubtful),
                 settings("T\r\n", "*b\r\nsecond\r\n*z\r\n*z\r\n"), 0},
        RoadCase{"SettingsMissing", std::nullopt, std::nullopt, kBannerSjis + kSettingsOpen + kPause, std::nullopt, 2},
        RoadCase{"SettingsEmpty", "", std::nullopt, kBannerSjis + kSettingsRead + kPause, std::nullopt, 1},
        RoadCase{"SettingsValueTooLong", "*h\r\nLONGHEAD9\r\n*z\r\n", std::nullopt, kBannerSjis + kTooLong + kPause,
                 std::nullopt, 1},
        RoadCase{"LogMissing", settings("\r\n"), std::nullopt, kBannerSjis + kLogOpen + kPause, std::nullopt, 2}),
    [](const testing::TestParamInfo<RoadCase>& info) { return info.param.name; });

#if defined(_WIN32)
// The screens above end in what the interpreter's PAUSE printed when run
// alone; that must be a prompt, or they would prove nothing about it.
TEST(Pause, IsTheInterpretersOwnPrompt) {
  EXPECT_GT(kPause.size(), 8u) << kPause;
  EXPECT_EQ(kPause.find('\x1B'), std::string::npos) << kPause;
}
#endif

TEST(CommandLine, ArgumentTooLongIsRefused) {
  ScratchDir dir(testing::TempDir());
  const Outcome outcome = run_veldor(dir.path, {std::string(30, 'x')});
  EXPECT_EQ(outcome.out, kBannerSjis + sjis(u8"ディレクトリ名が長すぎます") + "\r\n\r\n\a\a\r\n" + kPause);
  EXPECT_EQ(outcome.status, 1);
}

// The operand names the settings directory, also one whose name begins
// with '-' after "--".
TEST(CommandLine, OperandNamesTheSettingsDirectory) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"conf/"}, std::vector<std::string>{"--", "-conf/"}}) {
    ScratchDir dir(testing::TempDir());
    const std::string folder = args.back().substr(0, args.back().size() - 1);
    write_file(dir.path / folder / "VELDOR.DEF", "*d\r\n" + args.back() + "\r\n*h\r\nNF\r\n*a\r\n\r\n*z\r\n");
    const std::string day = today_stamp();
    write_file(dir.path / folder / ("NF" + day), kChat);
    const Outcome outcome = run_veldor(dir.path, args);
    EXPECT_EQ(outcome.status, 0) << args.back() << ": " << outcome.out << outcome.err;
    EXPECT_EQ(read_file(dir.path / folder / "VELDOR.DEF"),
              "*d\r\n" + args.back() + "\r\n*h\r\nNF\r\n*a\r\n\r\n*b\r\n\r\n*z\r\n");
  }
}

#if !defined(_WIN32)
TEST(Console, Utf8LocaleShowsJapaneseAsUtf8) {
  ScratchDir dir(testing::TempDir());
  const Outcome outcome = run_veldor(dir.path, {}, {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(outcome.out, "\x1B[2J\x1B[H" + utf8(u8"NIFTY-Serve用　パスワード監視ソフト「VELDOR　Ver.1」") +
                             "         by T.Kavorne\r\n\r\n" + utf8(u8"VELDOR.DEFがオープンできません") +
                             "\r\n\r\n\a\a\r\n" + utf8(u8"続行するには何かキーを押してください . . . ") + "\r\n");
  EXPECT_EQ(outcome.status, 2);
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
  ASSERT_TRUE(write_file(dir.path / "LOG" / ("NF" + today_stamp() + ".LOG"), kDay));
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
    EXPECT_NE(outcome.err.find("Usage: veldor [--] [DIRECTORY]"), std::string::npos) << "the usage follows";
  }
  EXPECT_EQ(folder_contents(dir.path), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Options,
    testing::Values(CommandLineCase{"Help", {"--help"}, 0, "Usage: veldor [--] [DIRECTORY]\n", nullptr},
                    CommandLineCase{"ShortHelp", {"-h"}, 0, "Usage: veldor [--] [DIRECTORY]\n", nullptr},
                    CommandLineCase{"Version", {"--version"}, 0, "veldor " VELDOR_VERSION "\n", nullptr},
                    CommandLineCase{"UnknownLongOption", {"--bogus"}, 2, nullptr, "veldor: --bogus: unknown option"},
                    CommandLineCase{"UnknownShortOption", {"-x", "conf/"}, 2, nullptr, "veldor: -x: unknown option"},
                    CommandLineCase{"LoneDash", {"-"}, 2, nullptr, "veldor: -: unknown option"},
                    CommandLineCase{"TwoDirectories", {"a/", "b/"}, 2, nullptr, "veldor: b/: extra argument"},
                    CommandLineCase{"OptionAfterTheDirectory", {"a/", "--help"}, 2, nullptr, "veldor: --help: extra argument"}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

}  // namespace
