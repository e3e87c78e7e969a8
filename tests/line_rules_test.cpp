/*
 * Checks how the text layer finds its place in a file by byte offset: counting the line ends
 * before an offset, finding the last complete line, and reading on from a given offset. Each test
 * puts its bytes into an in-memory file system, opens them through TextIo and closes the stream
 * itself. The expected offsets are raw file bytes, so CRs and 0x1A count towards them even where
 * read_line leaves them out.
 */
#include "textio/line_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "memory_file_system.h"

namespace {

using textio::kDosTextRules;
using textio::LineRules;

constexpr LineRules kLogLf = textio::log_rules('\n');
constexpr LineRules kLogCr = textio::log_rules('\r');

struct CountCase {
  const char* name;
  std::string text;
  // Exclusive: a line end standing at this very offset is not counted.
  std::int64_t up_to;
  LineRules rules;
  std::int64_t line_ends;
};

class CountLineEndsTest : public testing::TestWithParam<CountCase> {};

TEST_P(CountLineEndsTest, CountsTheLineEndsBeforeTheOffset) {
  const CountCase& c = GetParam();
  // Reads of 1 and 3 bytes split CR LF pairs across reads, so a count that depended on how the
  // bytes arrive would differ between rounds.
  for (const std::size_t reads : {textio::kStreamBufferSize, std::size_t{1}, std::size_t{3}}) {
    MemoryFileSystem files;
    files.add_file("LOG", c.text);
    files.limit_reads("LOG", reads);
    textio::TextIo io(files);
    textio::TextStream* stream = io.open_for_reading("LOG");
    char line[8];
    // The count must cover the file from its first byte, however far the stream has already read.
    stream->read_line(line, sizeof line);  // from wherever the stream stands
    EXPECT_EQ(textio::count_line_ends(stream, c.up_to, c.rules), c.line_ends) << "reads of " << reads;
    stream->close();
  }
}

// LFs stand at 4, 8, 20 and 26, CRs at 3, 14 and 25, and 0x1A at 19. So DOS rules stop at two line
// ends, while the LF log rules go on to four.
const std::string kLines = "one\r\ntwo\nthree\rfour\x1A\nfive\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, CountLineEndsTest,
    testing::Values(CountCase{"FirstLine", kLines, 0, kDosTextRules, 0},
                    CountCase{"SecondLine", kLines, 5, kDosTextRules, 1},
                    CountCase{"TheLineEndItselfNotYet", kLines, 4, kDosTextRules, 0},
                    CountCase{"LoneCrsAreNoLineEnds", kLines, 20, kDosTextRules, 2},
                    CountCase{"EndOfTextEndsTheCount", kLines, 100, kDosTextRules, 2},
                    CountCase{"LogEndOfTextIsAByte", kLines, 100, kLogLf, 4},
                    CountCase{"CrLineEnds", kLines, 100, kLogCr, 3},
                    CountCase{"CrLineEndsLfsAreNoLineEnds", kLines, 9, kLogCr, 1},
                    CountCase{"PastTheFileEnd", "a\nb", 10, kLogLf, 1}),
    [](const testing::TestParamInfo<CountCase>& info) { return info.param.name; });

TEST(CountLineEnds, AFailedReadIsTold) {
  MemoryFileSystem files;
  files.add_file("LOG", kLines);
  files.fail_read_at("LOG", 6);
  textio::TextIo io(files);
  textio::TextStream* stream = io.open_for_reading("LOG");
  EXPECT_EQ(textio::count_line_ends(stream, 5, kDosTextRules), 1) << "the bytes before the failure suffice";
  // The LF at 4 was within reach, but -1 is returned rather than a partial count.
  EXPECT_EQ(textio::count_line_ends(stream, 10, kDosTextRules), -1);
  stream->close();
}

// A watch reads only the lines whose end has come.
TEST(LastLineEnd, FindsTheLastLineEndBetweenTheOffsets) {
  struct Case {
    std::string text;
    std::int64_t from, to;
    char line_end;
    // The offset just past the last line end in the range, or `from` when there is none:
    // "ab\ncd\n" from 3 to 5 gives 3, since its LF at 5 lies outside.
    std::int64_t end;
  };
  const std::string long_line = "a\n" + std::string(10000, 'x');
  for (const Case& c : {Case{"ab\ncd\nef", 0, 8, '\n', 6}, Case{"ab\ncd\n", 0, 6, '\n', 6},
                        Case{"ab\ncd\n", 0, 5, '\n', 3}, Case{"ab\ncd\n", 3, 5, '\n', 3},
                        Case{"ab\rcd\r\n", 0, 6, '\r', 6}, Case{"ab\rcd\r", 0, 6, '\n', 0},
                        Case{long_line, 0, 10002, '\n', 2}, Case{long_line + "\n", 1, 10003, '\n', 10003}}) {
    MemoryFileSystem files;
    files.add_file("LOG", c.text);
    textio::TextIo io(files);
    textio::TextStream* stream = io.open_for_reading("LOG");
    EXPECT_EQ(textio::last_line_end(stream, c.from, c.to, c.line_end), c.end) << c.text.substr(0, 10);
    stream->close();
  }
}

TEST(ReadFrom, ReadingGoesOnAtTheOffsetAlsoAfterTheTextEnded) {
  MemoryFileSystem files;
  // The literal is split because the hex escape would otherwise take in the c and d as digits.
  files.add_file("LOG", "ab\x1A" "cd\r\nef\n");
  textio::TextIo io(files);
  textio::TextStream* stream = io.open_for_reading("LOG");
  char line[16];
  ASSERT_NE(stream->read_line(line, sizeof line), nullptr);
  EXPECT_EQ(stream->read_line(line, sizeof line), nullptr);
  EXPECT_TRUE(stream->end_of_file());
  // Offset 3 is the byte after 0x1A; moving there must also clear the end-of-file state.
  ASSERT_EQ(stream->read_from(3), 0);
  EXPECT_FALSE(stream->end_of_file());
  EXPECT_EQ(stream->tell(), 3);
  ASSERT_NE(stream->read_line(line, sizeof line), nullptr);
  EXPECT_STREQ(line, "cd\n");
  ASSERT_EQ(stream->read_from(7), 0);
  ASSERT_NE(stream->read_line(line, sizeof line), nullptr);
  EXPECT_STREQ(line, "ef\n");
  stream->close();
}

}  // namespace
