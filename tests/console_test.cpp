/*
 * Prints through textio::Console and compares the bytes that arrive at standard output, in two
 * tests also how they were split into writes. Every test gets a fresh fixture, so output does not
 * carry over from one to the next. Calls are expected to return 0, or -1 when a write fails.
 */
#include "textio/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_file_system.h"

namespace {

struct ConsoleFixture : testing::Test {
  // Members are built in this order, and each needs the one before it: io refers to files, console
  // to io's output.
  MemoryFileSystem files;
  textio::TextIo io{files};
  textio::Console console{io.standard_output()};
};

using PrintFormat = ConsoleFixture;

TEST_F(PrintFormat, ReplacesOnlyPercentDAndPercentS) {
  EXPECT_EQ(console.print_format("\x1B[%d;%dH", {std::int16_t{25}, std::int16_t{80}}), 0);
  EXPECT_EQ(console.print_format("[%s]%d", {"x\ny", std::int16_t{0}}), 0);
  EXPECT_EQ(console.print_format("%d %d", {std::int16_t{-32768}, std::int16_t{32767}}), 0);
  // Even "%%" is no escape here: both signs go out, as do an unknown "%x" and a "%" at the end.
  EXPECT_EQ(console.print_format("100%% %x %", {}), 0);
  EXPECT_EQ(files.output(), "\x1B[25;80H[x\r\ny]0-32768 32767100%% %x %");
}

TEST_F(PrintFormat, ConversionWithoutValueStandsAsWritten) {
  // The number does not fit %s and is not used up by it, so %d still gets the 7.
  EXPECT_EQ(console.print_format("%s and %d", {std::int16_t{7}}), 0);
  EXPECT_EQ(files.output(), "%s and 7");
}

TEST_F(PrintFormat, LongFormatGoesOutWhole) {
  const std::string format(300, 'f');
  EXPECT_EQ(console.print_format((format + "%s").c_str(), {"!"}), 0);
  EXPECT_EQ(files.output(), format + "!");
}

// A console that takes escape sequences apart write by write must get each
// sequence whole: a cursor move split into "\x1B[", "4", ";", "11", "H"
// shows its tail as text.
TEST_F(PrintFormat, FormattedTextIsOneWriteOnADevice) {
  EXPECT_EQ(console.print_format("\x1B[%d;%dH", {std::int16_t{4}, std::int16_t{11}}), 0);
  EXPECT_EQ(console.print_format("%s ]\n", {"2026/12/19 23:41:07"}), 0);
  EXPECT_EQ(files.output_writes(), (std::vector<std::string>{"\x1B[4;11H", "2026/12/19 23:41:07 ]\r\n"}));
}

TEST_F(PrintFormat, TextLongerThanTheBufferIsNeverCutInsideASequence) {
  const std::string sequence = "\x1B[12;9H";
  // Moving the 7-byte sequence through offsets 200 to 300 brings each of its bytes in turn to a
  // buffer end in that range.
  for (std::size_t before = 200; before <= 300; ++before) {
    SCOPED_TRACE(before);
    files.clear_output();
    const std::string text = std::string(before, 'f') + sequence + std::string(300, 'g');
    EXPECT_EQ(console.print_format("%s", {text.c_str()}), 0);
    EXPECT_EQ(files.output(), text);
    EXPECT_GT(files.output_writes().size(), 1u);
    for (const std::string& write : files.output_writes()) {
      const std::size_t esc = write.find('\x1B');
      if (esc != std::string::npos) {
        // A cut sequence would leave fewer than 7 bytes after ESC in this write, and the
        // comparison would fail.
        EXPECT_EQ(write.substr(esc, sequence.size()), sequence);
      }
    }
  }
}

using PrintLine = ConsoleFixture;

TEST_F(PrintLine, AddsOneLineEndAndTurnsEveryLfIntoCrLf) {
  EXPECT_EQ(console.print_line(""), 0);
  EXPECT_EQ(console.print_line("msg\n\n\a\a"), 0);
  EXPECT_EQ(console.print_text("\x1B[2J\a"), 0);
  EXPECT_EQ(files.output(), "\r\nmsg\r\n\r\n\a\a\r\n\x1B[2J\a");
}

TEST_F(PrintLine, ReportsAFailedWrite) {
  files.fail_write_at(MemoryFileSystem::kOutput, 3);
  EXPECT_EQ(console.print_line("abc"), -1);
  EXPECT_EQ(console.print_format("%d", {std::int16_t{1}}), -1);
}

}  // namespace
