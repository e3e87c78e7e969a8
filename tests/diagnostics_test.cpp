#include "textio/diagnostics.h"

#include <gtest/gtest.h>

#include <string>

#include "memory_file_system.h"
#include "sjis.h"

namespace {

// A path or a value on standard error is shown as the screen shows a time
// from the log: a *d that holds ESC, or a lone CSI byte, cannot act on the
// terminal.
TEST(Diagnostics, PathsAndValuesAreShownAsOnTheScreen) {
  const std::string folder = sjis(u8"ログ");
  struct Case {
    const char* name;
    std::string subject, reason, line;
  };
  for (const Case& c : {
           Case{"a plain path", "LOG/NF0305.LOG", "no logout line", "veldor: LOG/NF0305.LOG: no logout line\n"},
           Case{"a Shift-JIS folder", folder + "/NF.LOG", "x", "veldor: " + folder + "/NF.LOG: x\n"},
           Case{"a *d that clears the screen", "LOG\x1B[2J/NF.LOG", "x", "veldor: LOG^[[2J/NF.LOG: x\n"},
           Case{"a title sequence ended by BEL", "\x1B]0;owned\a/", "x", "veldor: ^[]0;owned^G/: x\n"},
           Case{"CSI and OSC bytes alone", "a\x9B" "2J\x9D/", "x", "veldor: a\\x9B" "2J\\x9D/: x\n"},
           Case{"a line end inside the path", "a\nveldor: forged", "x", "veldor: a^Jveldor: forged: x\n"},
           Case{"no subject", "", "the directory name is too long", "veldor: the directory name is too long\n"},
       }) {
    MemoryFileSystem files;
    textio::Diagnostics diagnostics(files);
    diagnostics.report(c.subject.c_str(), c.reason.c_str());
    EXPECT_EQ(files.errors(), c.line) << c.name;
  }
}

TEST(Diagnostics, TheFailuresReasonFollowsTheShownPath) {
  MemoryFileSystem files;
  textio::Diagnostics diagnostics(files);
  EXPECT_LT(files.open_existing("LOG\x1B[31m/NF.LOG", platform::Access::read_only), 0);
  diagnostics.report_failure("LOG\x1B[31m/NF.LOG", "VELDOR.DEF left as it was");
  EXPECT_EQ(files.errors(), "veldor: LOG^[[31m/NF.LOG: No such file or directory; VELDOR.DEF left as it was\n");
}

// A line too long for its buffer is cut before an escape that would not
// fit whole, and still ends with its LF.
TEST(Diagnostics, ALongLineIsCutBetweenEscapes) {
  MemoryFileSystem files;
  textio::Diagnostics diagnostics(files);
  diagnostics.report(std::string(4000, '\xFF').c_str(), "reason");
  const std::string& line = files.errors();
  ASSERT_FALSE(line.empty());
  EXPECT_LE(line.size(), 8192u);
  EXPECT_EQ(line.back(), '\n');
  const std::size_t end = line.find(':', 8);
  ASSERT_NE(end, std::string::npos);
  std::string whole_escapes;
  while (whole_escapes.size() < end - 8) whole_escapes += "\\xFF";
  EXPECT_EQ(line.substr(8, end - 8), whole_escapes) << "an escape was cut";
}

// Lines of Shift-JIS text go out as text, for the system to convert where
// standard error's character set asks for it, also when held behind the
// screen; the other lines as they stand, in the order they came.
TEST(Diagnostics, TextLinesGoOutAsTextInTheirPlace) {
  for (const bool hold : {false, true}) {
    MemoryFileSystem files;
    textio::Diagnostics diagnostics(files);
    if (hold) diagnostics.hold();
    diagnostics.note("LOG", "first");
    diagnostics.show("->\x82\xA0 text", true);
    diagnostics.show("   utf-8 as it stands", false);
    diagnostics.show("  \x82\xA2 more", true);
    diagnostics.release();
    EXPECT_EQ(files.errors(), "veldor: LOG: note: first\n->\x82\xA0 text\n   utf-8 as it stands\n  \x82\xA2 more\n") << hold;
    EXPECT_EQ(files.text_written(), "->\x82\xA0 text\n  \x82\xA2 more\n") << hold;
  }
}

}  // namespace
