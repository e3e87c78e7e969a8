// The built program's bytes as a person's screen gets them: the form of
// the Japanese texts in each locale, on a terminal and into a pipe; and
// the bytes of a path, an argument or a host's time that could act on the
// terminal, shown as ^X and \xHH on standard error and on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "day_stamp.h"
#include "scratch_dir.h"
#include "screen_texts.h"
#include "sjis.h"

namespace {

namespace fs = std::filesystem;

child::Outcome run_veldor(const fs::path& dir, const std::vector<std::string>& env, child::Output output,
                          const std::vector<std::string>& args = {}) {
  child::Launch launch;
  launch.program = VELDOR_EXE;
  launch.dir = dir;
  launch.args = args;
  launch.env = env;
  // The settings of the person who runs the tests stay out of reach.
  launch.env.push_back("HOME=" + dir.string());
  launch.env.push_back("XDG_CONFIG_HOME=" + (dir / ".config").string());
  launch.output = output;
  const child::Outcome ran = child::run(launch);
  EXPECT_FALSE(ran.timed_out) << "killed at the deadline";
  return ran;
}

const char8_t* const kBannerText = u8"NIFTY-Serve用　パスワード監視ソフト「VELDOR　Ver.1」";

struct LocaleCase {
  std::vector<std::string> env;
  child::Output output;
  bool utf8;  // else the Shift-JIS bytes as they are
};
std::ostream& operator<<(std::ostream& os, const LocaleCase& c) {
  for (const std::string& e : c.env) os << e << " ";
  return os << (c.output == child::Output::terminal ? "on a terminal" : "into a pipe");
}

// xx_XX is a locale that no C library has: setlocale fails, and the C
// locale stays.  ja_JP.SJIS may be there or not; the bytes are kept both
// ways.  A name that says UTF-8 means UTF-8, there or not (ja_JP.UTF-8 on
// a fresh system).
TEST(ScreenLocale, JapaneseComesInTheFormTheLocaleReads) {
  using child::Output;
  for (const LocaleCase& c : {
           LocaleCase{{"LC_ALL=C"}, Output::pipe, false},
           LocaleCase{{"LC_ALL=C"}, Output::terminal, true},
           LocaleCase{{"LANG=POSIX"}, Output::terminal, true},
           LocaleCase{{}, Output::terminal, true},
           LocaleCase{{}, Output::pipe, false},
           LocaleCase{{"LC_ALL=C.UTF-8"}, Output::pipe, true},
           LocaleCase{{"LC_ALL=C.UTF-8"}, Output::terminal, true},
           LocaleCase{{"LANG=ja_JP.SJIS"}, Output::terminal, false},
           LocaleCase{{"LANG=ja_JP.SJIS"}, Output::pipe, false},
           LocaleCase{{"LC_CTYPE=ja_JP.Shift_JIS", "LANG=C.UTF-8"}, Output::terminal, false},
           LocaleCase{{"LC_ALL=C.UTF-8", "LC_CTYPE=ja_JP.SJIS"}, Output::terminal, true},
           LocaleCase{{"LC_ALL=", "LANG=ja_JP.cp932"}, Output::terminal, false},
           LocaleCase{{"LC_ALL=xx_XX.UTF-8", "LANG=ja_JP.SJIS"}, Output::terminal, true},
           LocaleCase{{"LANG=xx_XX.UTF-8"}, Output::terminal, true},
           LocaleCase{{"LANG=xx_XX.UTF-8"}, Output::pipe, true},
           LocaleCase{{"LANG=ja_JP.UTF-8"}, Output::pipe, true},
           LocaleCase{{"LC_ALL=C", "LANG=xx_XX.UTF-8"}, Output::pipe, false},
       }) {
    ScratchDir dir(testing::TempDir());  // no VELDOR.DEF: the banner and the open message
    const child::Outcome outcome = run_veldor(dir.path, c.env, c.output);
    const std::string banner = "\x1B[2J\x1B[H" + (c.utf8 ? utf8(kBannerText) : sjis(kBannerText));
    EXPECT_EQ(outcome.out.substr(0, banner.size()), banner) << c;
    EXPECT_EQ(outcome.status, 2) << c;
  }
}

// A path or an argument that holds ESC, BEL or a lone CSI byte reaches
// standard error as ^X and \xHH.
TEST(ShownBytes, StandardErrorShowsWhatCouldActOnTheTerminal) {
  const std::string log = "NF" + day_stamp() + ".LOG";
  struct Case {
    const char* name;
    std::string directory;  // the *d value; empty: no VELDOR.DEF
    std::vector<std::string> args;
    std::string errors;
  };
  for (const Case& c : {
           Case{"a *d that clears the screen", "LOG\x1B[2J/", {},
                "veldor: LOG^[[2J/: note: no such folder: *d in VELDOR.DEF names it for the logs\n"
                "veldor: DIR/LOG^[[2J/" + log + ": No such file or directory\n"},
           Case{"a *d with a CSI byte", "LOG\x9B/", {},
                "veldor: LOG\\x9B/: note: no such folder: *d in VELDOR.DEF names it for the logs\n"
                "veldor: DIR/LOG\\x9B/" + log + ": No such file or directory\n"},
           Case{"a settings folder that sets a colour", "", {"\x1B[31m/"},
                "veldor: ^[[31m/VELDOR.DEF: No such file or directory\n"},
           Case{"an option that sets the title", "", {"-\x1B]0;x\a"}, "veldor: -^[]0;x^G: unknown option\n"},
       }) {
    ScratchDir dir(testing::TempDir());
    if (!c.directory.empty()) {
      write_file(dir.path / "VELDOR.DEF", "*d\r\n" + c.directory + "\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n\r\n*z\r\n");
    }
    const child::Outcome outcome = run_veldor(dir.path, {"LC_ALL=C"}, child::Output::pipe, c.args);
    // A log that is not found is named by its absolute path.
    std::string errors = c.errors;
    if (errors.find("DIR/") != std::string::npos) errors.replace(errors.find("DIR/"), 3, dir.path.string());
    EXPECT_EQ(outcome.err.substr(0, errors.size()), errors) << c.name;
    EXPECT_EQ(outcome.err.find('\x1B'), std::string::npos) << c.name;
  }
}

// A time from the log shows each byte that begins no Shift-JIS character
// as \xHH: 0x9B and 0x9D never reach the screen as they stand.
TEST(ShownBytes, HostTimeShowsCsiAndOscBytesInEveryLocale) {
  using child::Output;
  const std::string recorded = "96/03/04 23:10:00";
  const std::string host = "96/03/05 \x9B 20:00\x9D";
  const std::string shown = "96/03/05 \\x9B 20:00\\x9D";
  for (const LocaleCase& c : {
           LocaleCase{{"LC_ALL=C"}, Output::pipe, false},
           LocaleCase{{"LC_ALL=C"}, Output::terminal, true},
           LocaleCase{{"LC_ALL=C.UTF-8"}, Output::terminal, true},
           LocaleCase{{"LANG=ja_JP.SJIS"}, Output::terminal, false},
       }) {
    ScratchDir dir(testing::TempDir());
    write_file(dir.path / "VELDOR.DEF", "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n" + recorded + "\r\n*z\r\n");
    write_file(dir.path / "LOG" / ("NF" + day_stamp() + ".LOG"),
               screen::kPrevious + host + "\r\n" + screen::kLogout + "96/03/05 21:00:00\r\n");
    const child::Outcome outcome = run_veldor(dir.path, c.env, c.output);
    const std::string label = c.utf8 ? utf8(u8"◆ ホスト側          [ ") : sjis(u8"◆ホスト側          [ ");
    EXPECT_NE(outcome.out.find(label + shown + " ]"), std::string::npos) << c;
  }
}

}  // namespace
