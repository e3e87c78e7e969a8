#include "textio/log_line_end.h"

#include <gtest/gtest.h>

#include <string>

#include "memory_file_system.h"

namespace {

const textio::PrefixSet kPrefixes = {{"\x91O\x89\xF1LOG OUT ", "        LOG OUT "}, 2, "\xEF\xBB\xBF"};
const std::string kLogin = "\x91O\x89\xF1LOG OUT 2026/12/20 21:13:44";
const std::string kSample(textio::kLineEndSample - 1, 'a');

struct LineEndCase {
  const char* name;
  std::string text;
  int line_end;
};

class LogLineEndTest : public testing::TestWithParam<LineEndCase> {};

// Each case read whole and in reads of 1000 bytes, whose ends fall inside
// lines; and the same told from the bytes at hand.
TEST_P(LogLineEndTest, TheHostsFirstLineTellsElseTheCount) {
  const LineEndCase& c = GetParam();
  EXPECT_EQ(textio::line_end_of(c.text.data(), c.text.size(), kPrefixes), c.line_end);
  for (const std::size_t reads : {textio::kStreamBufferSize, std::size_t{1000}, std::size_t{7}}) {
    MemoryFileSystem files;
    files.add_file("LOG", c.text);
    files.limit_reads("LOG", reads);
    textio::TextIo io(files);
    textio::TextStream* stream = io.open_for_reading("LOG");
    EXPECT_EQ(textio::log_line_end(stream, kPrefixes), c.line_end) << "reads of " << reads;
    // The stream stands at the start again.
    char first[2];
    EXPECT_NE(stream->read_line(first, sizeof first) == nullptr, !c.text.empty() && c.text[0] != '\x1A');
    if (!c.text.empty() && c.text[0] != '\r' && c.text[0] != '\x1A') {
      EXPECT_EQ(first[0], c.text[0]);
    }
    stream->close();
  }
}

const std::string kLfs(300, '\n');
// What a terminal program writes before the host's report at a login.
std::string before_login(const char* line_end) {
  std::string text;
  for (const char* line : {"ATZ", "OK", "ATDT123", "CONNECT 9600", "Welcome", "ID:", "Password:", "Menu"}) {
    text += std::string(line) + line_end;
  }
  return text;
}
std::string lone_crs(int count) {
  std::string text;
  for (int k = 0; k < count; ++k) text += " 37%\r";
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogLineEndTest,
    testing::Values(
        // The line ends before the host's first line tell, or where none
        // comes before it, its own: not what another user sends after it
        // or a program's progress meter writes.
        LineEndCase{"CrLfHostLine", "ATDT\r\r\n" + kLogin + "\r\n", '\n'},
        LineEndCase{"CrHostLineThenLfsSent", before_login("\r") + kLogin + "\rchat" + kLfs + kLogin + "\r", '\r'},
        LineEndCase{"LfHostLineThenLoneCrs", before_login("\n") + kLogin + "\n" + lone_crs(300) + "\n", '\n'},
        LineEndCase{"CrHostLineAtTheStartThenLfsSent", kLogin + "\rchat" + kLfs + kLogin + "\r", '\r'},
        LineEndCase{"LfHostLineAtTheStartThenLoneCrs", kLogin + "\n" + lone_crs(300) + "\n", '\n'},
        LineEndCase{"CrsThenLf", kLogin + "\r\r\nb\r", '\n'},
        LineEndCase{"AfterAByteOrderMark", "\xEF\xBB\xBF" + kLogin + "\rb\n\n\n", '\r'},
        LineEndCase{"LogoutLineFirst", "        LOG OUT \x81|\x81|\x81| 2026/12/20\rchat" + kLfs, '\r'},
        // A log that begins in the middle of a session: another user's line
        // before the host's first one, made to end in a lone CR, tells
        // nothing against the session's lines before it.
        LineEndCase{"SentLineBeforeTheFirstHostLine",
                    "chat\nmore chat\n<bob> \r        LOG OUT \x81|\x81|\x81| 00:05\r" + kLogin + "\nb\n", '\n'},
        LineEndCase{"SentLineAtTheTop", "<bob> look:\r        LOG OUT \x81|\x81|\x81| 00:05\r<bob> x\n" + kLogin + "\nb\n",
                    '\n'},
        // The user's modem redialled before the login: a countdown that no
        // LF follows, in a log of LF line ends.
        LineEndCase{"RedialCountdownBeforeTheLogin",
                    "ATDT123\nBUSY\n" + lone_crs(10) + "ATDT123\nCONNECT 28800\n" + kLogin + "\nb\n", '\n'},
        // A log of CR line ends as the terminal program got it: the modem's
        // result codes in CR LF before the host's lines.
        LineEndCase{"ModemResultCodesInALogOfCrLineEnds",
                    "ATZ\r\r\nOK\r\nATDT123\r\r\nCONNECT 9600/ARQ\r\nWelcome\rID:\rPassword:\rMenu\r" + kLogin +
                        "\rb\r" + kLogin + "\r",
                    '\r'},
        // Line noise put a CR into the time of the host's first line.
        LineEndCase{"StrayCrInTheFirstHostLine", "ATDT\n\x91O\x89\xF1LOG OUT 2026/12/19\r 21:00:00\nb\n", '\n'},
        LineEndCase{"AfterTheSampleTheHostLineTellsNothing", kSample + "\r" + kLogin + "\n", '\r'},
        // A prefix inside a line, or one whose line runs on: the count.
        LineEndCase{"PrefixInsideALine", "a " + kLogin + "\rb\r", '\r'},
        LineEndCase{"HostLineWithNoEndSoon", kLogin + std::string(300, 'x') + "\rb\r", '\r'},
        // No host line: the count.
        LineEndCase{"Empty", "", '\n'}, LineEndCase{"NoLineEnd", "abc", '\n'},
        LineEndCase{"CrLf", "a\r\nb\r\n", '\n'}, LineEndCase{"LfOnly", "a\nb\n", '\n'},
        LineEndCase{"CrOnly", "a\rb\r", '\r'}, LineEndCase{"EndOfTextIsNoEnd", "a\x1A\nb\r", '\n'},
        LineEndCase{"CrAtTheSampleEnd", kSample + "\r\n", '\r'},
        LineEndCase{"LfAfterTheSample", kSample.substr(1) + "\rb\n", '\r'},
        LineEndCase{"CrAfterTheSample", kSample + "bb\r", '\n'}),
    [](const testing::TestParamInfo<LineEndCase>& info) { return info.param.name; });

TEST(LogLineEnd, AFailedReadIsTold) {
  MemoryFileSystem files;
  files.add_file("LOG", "a\rb\r");
  files.fail_read_at("LOG", 2);
  textio::TextIo io(files);
  textio::TextStream* stream = io.open_for_reading("LOG");
  EXPECT_EQ(textio::log_line_end(stream, kPrefixes), -1);
  EXPECT_TRUE(stream->error());
  stream->close();
}

}  // namespace
