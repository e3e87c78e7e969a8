// The Windows side of the platform layer against the real system (wine in
// CI): the interpreter's pause as the DOS console had it, and the file
// services in binary mode.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows/interpreter_pause.h"
#include "platform/windows/console_output.h"
#include "platform/windows/escape_parser.h"
#include "platform/windows/windows_file_system.h"
#include "scratch_dir.h"
#include "sjis.h"

namespace {

namespace fs = std::filesystem;

// Made absolute at the start, while the current directory is the build's.
const fs::path kFakeCommand = fs::absolute(FAKE_COMMAND_EXE);

// Sets an environment variable, or removes it, for the scope.
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, const char* value) : name_(name) {
    char saved[4096];
    const DWORD length = GetEnvironmentVariableA(name, saved, sizeof saved);
    if (length > 0 && length < sizeof saved) saved_ = saved;
    SetEnvironmentVariableA(name, value);
  }
  ~EnvironmentVariable() { SetEnvironmentVariableA(name_, saved_ ? saved_->c_str() : nullptr); }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

// Moves into a directory for the scope.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const fs::path& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
  ~CurrentDirectory() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

struct PauseCase {
  const char* name;
  bool variable_set;    // COMSPEC names nothing that exists, or is unset
  bool command_in_cwd;  // COMMAND.EXE stands in the current directory
  bool command_on_path;
  int expected;
};

TEST(InterpreterPause, FindsTheInterpreterAsDosDid) {
  const PauseCase cases[] = {
      {"VariableNamesNothing", true, true, true, -1},
      {"CommandInCurrentDirectory", false, true, true, 7},
      {"CommandAlongPath", false, false, true, 7},
      {"NoInterpreterAnywhere", false, false, false, -1},
  };
  for (const PauseCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir cwd(testing::TempDir());
    ScratchDir on_path(testing::TempDir());
    if (c.command_in_cwd) fs::copy_file(kFakeCommand, cwd.path / "COMMAND.EXE");
    if (c.command_on_path) fs::copy_file(kFakeCommand, on_path.path / "COMMAND.EXE");
    const std::string path = (cwd.path / "none").string() + ";" + on_path.path.string();
    EnvironmentVariable interpreter("COMSPEC", c.variable_set ? (cwd.path / "NOSUCH.EXE").string().c_str() : nullptr);
    EnvironmentVariable search("PATH", path.c_str());
    CurrentDirectory in(cwd.path);
    platform::windows::InterpreterPause pause;
    EXPECT_EQ(pause.wait_for_key(), c.expected);
    if (c.expected == 7) {
      // The stand-in writes where it runs: in the current directory, which
      // it shares with the program.
      const std::string line = read_file(cwd.path / "command_line.txt");
      const fs::path from = (c.command_in_cwd ? cwd.path : on_path.path) / "COMMAND.EXE";
      EXPECT_EQ(line, "\"" + (c.command_in_cwd ? ".\\COMMAND.EXE" : from.string()) + "\" /C PAUSE");
    }
  }
}

TEST(InterpreterPause, RunsTheRealInterpretersPause) {
  char named[MAX_PATH];
  const DWORD length = GetEnvironmentVariableA("COMSPEC", named, sizeof named);
  ASSERT_GT(length, 0u) << "the system sets COMSPEC";
  char found[MAX_PATH];
  ASSERT_TRUE(platform::windows::find_interpreter(found, sizeof found));
  EXPECT_STREQ(found, named);
  // Standard input is at its end (the test runs with none), so the
  // interpreter's PAUSE returns at once, with 0.
  platform::windows::InterpreterPause pause;
  EXPECT_EQ(pause.wait_for_key(), 0);
}

// The console gets whole characters only; a lead byte at the end of one
// write waits for the next.
TEST(ConsoleOutput, HoldsBackOnlyAnUnfinishedCharacter) {
  struct Case {
    std::string bytes;
    std::size_t whole;
  };
  const Case cases[] = {
      {"abc", 3},
      {"a\x82", 1},                 // a lead byte alone at the end
      {"\x82\xA0", 2},              // one whole character
      {"\x82\x82\x82", 2},          // a second byte that could lead, then a lead
      {"\x1B[2J\x83" "A", 6},       // escape sequence, then a character
      {"\xA0\xDF", 2},              // single-byte katakana range: no lead bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::windows::whole_characters(c.bytes.data(), c.bytes.size()), c.whole) << c.bytes;
  }
}

// What the parser makes of `writes`, one after the other: "text(...)" for
// each text piece, "H:4,11" and the like for each sequence ("!" after the
// final byte when it is foreign, "ESC" before it when ESC alone opened it).
std::string parse(const std::vector<std::string>& writes) {
  platform::windows::EscapeParser parser;
  std::string trace;
  for (const std::string& write : writes) {
    for (std::size_t done = 0; done < write.size();) {
      std::size_t taken = 0;
      const auto piece = parser.take(write.data() + done, write.size() - done, taken);
      if (piece == platform::windows::EscapeParser::Piece::text) {
        trace += "text(" + write.substr(done, taken) + ") ";
      } else if (piece == platform::windows::EscapeParser::Piece::sequence) {
        const platform::windows::EscapeSequence& s = parser.sequence();
        trace += std::string(s.control ? "" : "ESC") + s.final + (s.foreign ? "!" : "") + ":";
        for (int i = 0; i < s.count; ++i) trace.append(i > 0 ? "," : "").append(std::to_string(s.parameters[i]));
        trace += " ";
      }
      done += taken;
    }
  }
  return trace;
}

TEST(EscapeParser, TakesSequencesOutOfTheText) {
  struct Case {
    const char* name;
    std::vector<std::string> writes;
    const char* trace;
  };
  const Case cases[] = {
      {"CursorMove", {"\x1B[4;11H"}, "H:4,11 "},
      {"SplitAsTheOldConsoleLayerWroteIt", {"\x1B[", "4", ";", "11", "H"}, "H:4,11 "},
      {"TextAround", {"ab\x1B[2J\x1B[Hcd"}, "text(ab) J:2 H: text(cd) "},
      {"EmptyParameters", {"\x1B[;5H\x1B[m\x1B[5;32m"}, "H:0,5 m: m:5,32 "},
      {"ForeignBytes", {"\x1B[?25l"}, "l!:25 "},
      {"EscapeAlone", {"\x1B" "7x"}, "ESC7: text(x) "},
      {"ControlByteDropsTheSequence", {"\x1B[4\n"}, "text(\n) "},
      {"ShiftJisDropsTheSequence", {"\x1B[4\x82\xA0"}, "text(\x82\xA0) "},
      {"EscapeRestarts", {"\x1B[4\x1B[5H"}, "H:5 "},
      {"LargeAndManyParameters", {"\x1B[123456;1;2;3;4;5;6;7;8;9m"}, "m:9999,1,2,3,4,5,6,7 "},
      {"UnfinishedAtTheEnd", {"a\x1B[4;1"}, "text(a) "},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.writes), c.trace) << c.name;
}

// The characters that no console shows in one column are the ones that
// glibc's wcwidth gives two in a UTF-8 locale, as the POSIX side pads them.
TEST(ConsoleOutput, WideCharactersAreKanaKanjiAndFullWidthForms) {
  for (wchar_t wide : {L'あ', L'ア', L'漢', L'Ｏ', L'！', L'\u3000', L'・', L'〒', L'㈱', L'㍉', L'￢'}) {
    EXPECT_TRUE(platform::windows::is_wide(wide)) << static_cast<int>(wide);
  }
  for (wchar_t narrow : {L'A', L'\uFF71' /* half-width ｱ */, L'☆', L'◆', L'◇', L'①', L'Ⅰ', L'Α', L'Б', L'─', L'※',
                         L'×', L'→', L'\uE000' /* user-defined */}) {
    EXPECT_FALSE(platform::windows::is_wide(narrow)) << static_cast<int>(narrow);
  }
}

class WindowsFiles : public testing::Test {
 protected:
  ScratchDir dir{testing::TempDir()};
  platform::windows::ConsoleOutput console;
  platform::windows::WindowsFileSystem files{console};
};

TEST_F(WindowsFiles, OpensOnlyWhatExistsAndNeverCreates) {
  const std::string missing = (dir.path / "VELDOR.DEF").string();
  EXPECT_EQ(files.open_existing(missing.c_str(), platform::Access::read_only), -1);
  EXPECT_EQ(files.open_existing(missing.c_str(), platform::Access::read_write), -1);
  EXPECT_FALSE(fs::exists(dir.path / "VELDOR.DEF"));
}

TEST_F(WindowsFiles, ReadsAndRewritesInPlaceAsBytes) {
  const fs::path file = dir.path / "VELDOR.DEF";
  const std::string before = "*a\r\nold\r\n\x1A tail";
  ASSERT_TRUE(write_file(file, before));
  const int handle = files.open_existing(file.string().c_str(), platform::Access::read_write);
  ASSERT_GE(handle, 0);
  char got[64];
  ASSERT_EQ(files.read(handle, got, 4), 4);
  EXPECT_EQ(std::string(got, 4), "*a\r\n");
  EXPECT_EQ(files.seek(handle, 0, platform::Origin::current), 4);
  EXPECT_EQ(files.write(handle, "new\r\n", 5), 5);
  EXPECT_FALSE(files.is_character_device(handle));
  EXPECT_EQ(files.close(handle), 0);
  // Nothing shortened, no CR added or taken: the bytes as they were written.
  EXPECT_EQ(read_file(file), "*a\r\nnew\r\n\x1A tail");
}

// A UTF-8 log's characters for standard error: their code page 932 bytes,
// none for a Latin accent or an emoji (no best fit: é is not e).
TEST_F(WindowsFiles, GivesTheShiftJisOfACharacterOrNothing) {
  struct Case {
    char32_t point;
    std::string bytes;
  };
  for (const Case& c : {Case{U'つ', sjis(u8"つ")}, Case{U'議', sjis(u8"議")}, Case{U'ｶ', sjis(u8"ｶ")},
                        Case{U'é', ""}, Case{U'\U0001F600', ""}, Case{char32_t{0x9B}, ""}}) {
    char out[2];
    const std::size_t size = files.shift_jis_of(c.point, out);
    EXPECT_EQ(std::string(out, size), c.bytes) << static_cast<unsigned>(c.point);
  }
}

TEST_F(WindowsFiles, ShiftJisPathsNameTheirFiles) {
  const std::string name = sjis(u8"ログ");
  std::wstring wide_name = std::wstring(L"\u30ED\u30B0");  // the same two characters
  ASSERT_TRUE(write_file(dir.path / wide_name, "x"));
  const std::string path = dir.path.string() + "\\" + name;
  const int handle = files.open_existing(path.c_str(), platform::Access::read_only);
  ASSERT_GE(handle, 0);
  char got = 0;
  EXPECT_EQ(files.read(handle, &got, 1), 1);
  EXPECT_EQ(got, 'x');
  EXPECT_EQ(files.close(handle), 0);
}

// A device is no log and no settings file: it is refused at the open.
TEST_F(WindowsFiles, DevicesAndFoldersAreRefused) {
  for (const char* path : {"NUL", "."}) {
    EXPECT_EQ(files.open_existing(path, platform::Access::read_only), -1) << path;
    EXPECT_EQ(files.last_failure(), platform::Failure::not_regular) << path;
  }
}

}  // namespace
