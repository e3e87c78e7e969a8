#include "textio/text_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "memory_file_system.h"

namespace {

using textio::TextIo;
using textio::TextStream;

// Stands for a null return in a list of lines, so that an expected list also says where reading
// has to stop. A list that does not end with it ran out of reads first.
constexpr const char* kNothing = "<nothing>";

// Every read_line of the file with one capacity, until one returns nothing
// (or, should that never come, for more reads than any text needs).
std::vector<std::string> read_all(MemoryFileSystem& files, TextStream* stream, int capacity, int reads = 1000) {
  std::vector<std::string> lines;
  // Exactly as large as the stream is told, with no slack that could hide a write past the
  // capacity.
  std::vector<char> buffer(static_cast<std::size_t>(capacity));
  for (int guard = 0; guard < reads; ++guard) {
    if (stream->read_line(buffer.data(), capacity) == nullptr) {
      lines.push_back(kNothing);
      break;
    }
    // The string is copied up to the first zero byte, so the texts given to this helper must hold
    // none.
    lines.push_back(buffer.data());
  }
  (void)files;
  return lines;
}

// One text and the complete list of lines it must give. The capacity counts the terminator, so 4
// allows three characters in a line.
struct ReadCase {
  const char* name;
  std::string bytes;
  int capacity;
  std::vector<std::string> lines;
};
// Without this, gtest would describe a failed case by dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const ReadCase& c) { return os << c.name; }

class ReadLineTest : public testing::TestWithParam<ReadCase> {};

// A null from read_line can mean the end or an error, so the flags are checked after the lines to
// tell which of the two stopped the reading.
TEST_P(ReadLineTest, DeliversLinesInTheDosConvention) {
  const ReadCase& c = GetParam();
  MemoryFileSystem files;
  files.add_file("F", c.bytes);
  TextIo io(files);
  TextStream* stream = io.open_for_reading("F");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(read_all(files, stream, c.capacity), c.lines);
  EXPECT_TRUE(stream->end_of_file());
  EXPECT_FALSE(stream->error());
  // Once the text has ended, no read delivers anything.
  char buffer[8];
  EXPECT_EQ(stream->read_line(buffer, sizeof buffer), nullptr);
  EXPECT_EQ(stream->close(), 0);
}

// Read with a capacity of 40, it comes in pieces of 39, 39 and 22 characters, and the LF still
// fits into the last piece.
const std::string kLong(100, 'x');

// With capacity 4, "abc" fills the line and its LF comes alone in the next one; dropped CRs take
// no room, so "a\rb\rc" fills it in the same way. In the two longest texts the line end lies
// around offset 1024: 1022 letters put the LF at offset 1023, and 1023 letters put the CR there
// and the LF at 1024. The literal around \x1A is split because the hex escape would otherwise take
// the letters c and d as further digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLineTest,
    testing::Values(
        ReadCase{"CrLf", "abc\r\ndef\r\n", 40, {"abc\n", "def\n", kNothing}},
        ReadCase{"LfOnlyAndLastLineWithoutLf", "abc\ndef", 40, {"abc\n", "def", kNothing}},
        ReadCase{"CrInsideLineIsDropped", "a\rb\r\r\n\rc\n", 40, {"ab\n", "c\n", kNothing}},
        ReadCase{"LineOfCapacityMinusOneLeavesItsLf", "abc\r\n", 4, {"abc", "\n", kNothing}},
        ReadCase{"DroppedCrDoesNotCountAgainstCapacity", "a\rb\rc\r\n", 4, {"abc", "\n", kNothing}},
        ReadCase{"TrailingEndOfTextByte", "abc\r\n\x1A", 40, {"abc\n", kNothing}},
        ReadCase{"EndOfTextByteHidesTheRest", "ab\x1A" "cd\r\nef\r\n", 40, {"ab", kNothing}},
        ReadCase{"EmptyFile", "", 40, {kNothing}},
        ReadCase{"OnlyCarriageReturns", "\r\r\r", 40, {kNothing}},
        ReadCase{"LongLineInPieces", kLong + "\r\n", 40,
                 {std::string(39, 'x'), std::string(39, 'x'), std::string(22, 'x') + "\n", kNothing}},
        ReadCase{"LinesAcrossBufferBoundary",
                 std::string(1022, 'a') + "\r\n" + "b\r" + "\n" + std::string(1030, 'c'), 2000,
                 {std::string(1022, 'a') + "\n", "b\n", std::string(1030, 'c'), kNothing}},
        ReadCase{"CrAtBufferEndLfAfterIt", std::string(1023, 'a') + "\r\nz", 2000,
                 {std::string(1023, 'a') + "\n", "z", kNothing}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// The convention read one byte at a time, as plainly as it can be said.
std::vector<std::string> reference_lines(const std::string& bytes, int capacity) {
  // One place is kept for the terminator. The capacity must be at least 2 here: with a limit of 0
  // the first line would be empty and pass for the end.
  const auto limit = static_cast<std::size_t>(capacity - 1);
  std::vector<std::string> lines;
  std::size_t pos = 0;
  bool ended = false;
  for (;;) {
    std::string line;
    while (line.size() < limit && !ended && pos < bytes.size()) {
      const char c = bytes[pos++];
      // The end byte stops all later lines too, but what was gathered before it is still
      // delivered: "ab\x1A" gives "ab" first and nothing after it.
      if (c == '\x1A') {
        ended = true;
      } else if (c != '\r') {
        line += c;
        if (c == '\n') break;
      }
    }
    // An LF is part of its line, so an empty line in the text is never empty here. Nothing
    // gathered means that the text has ended, even if some CRs were passed over on the way.
    if (line.empty()) {
      lines.push_back(kNothing);
      return lines;
    }
    lines.push_back(line);
  }
}

TEST(ReadLine, AgreesWithTheByteByByteRuleOnMixedText) {
  // Line ends, the end-of-text byte, control bytes that the search must
  // pass over (BEL, TAB, 0x19, ESC) and Shift-JIS bytes, at every position
  // relative to the sixteen-byte blocks and the 1024-byte buffer.
  const char alphabet[] = {'a', 'b', '\x82', '\xA0', ' ', '\r', '\n', '\a', '\t', '\x19', '\x1B'};
  // A fixed seed, and remainders instead of a library distribution, give the same texts in every
  // run, so a reported round can be repeated.
  std::mt19937 random(20261220);
  for (int round = 0; round < 40; ++round) {
    std::string bytes;
    const std::size_t size = random() % 3000;
    for (std::size_t i = 0; i < size; ++i) {
      // Mostly plain text, so that lines run long.
      const unsigned pick = random() % 64;
      // The first 11 of 64 values choose from the alphabet, and the other 53 give letters from c
      // to v, none of which is special to the reader.
      bytes += pick < 11 ? alphabet[pick] : static_cast<char>('c' + pick % 20);
    }
    // The alphabet leaves out the end byte, since one early in a text would hide the rest. Rounds
    // 3, 7, 11 and so on get one at a random place.
    if (round % 4 == 3 && !bytes.empty()) bytes[random() % bytes.size()] = '\x1A';
    for (const int capacity : {2, 5, 17, 40, 90, 2000}) {
      MemoryFileSystem files;
      files.add_file("F", bytes);
      TextIo io(files);
      TextStream* stream = io.open_for_reading("F");
      ASSERT_NE(stream, nullptr);
      // Each line delivered takes at least one byte, so there are at most as many lines as bytes,
      // then one null. One more read is to spare.
      const int reads = static_cast<int>(bytes.size()) + 2;
      ASSERT_EQ(read_all(files, stream, capacity, reads), reference_lines(bytes, capacity))
          << "round " << round << ", capacity " << capacity;
      EXPECT_EQ(stream->close(), 0);
    }
  }
}

TEST(ReadLine, CapacityOneStoresOnlyTheTerminatorAndTakesNothing) {
  MemoryFileSystem files;
  files.add_file("F", "ab\n");
  TextIo io(files);
  TextStream* stream = io.open_for_reading("F");
  char buffer[40] = "zzz";
  // The result is the buffer and not null, so a caller cannot mistake a line without room for the
  // end of the text.
  EXPECT_EQ(stream->read_line(buffer, 1), buffer);
  EXPECT_EQ(buffer[0], '\0');
  // The whole "ab\n" is still there, which shows that the read before it took no byte.
  ASSERT_NE(stream->read_line(buffer, 40), nullptr);
  EXPECT_STREQ(buffer, "ab\n");
  ASSERT_EQ(stream->read_line(buffer, 40), nullptr);
  // Even at the end of the text.
  buffer[0] = 'q';
  EXPECT_EQ(stream->read_line(buffer, 1), buffer);
  EXPECT_EQ(buffer[0], '\0');
}

TEST(ReadLine, NothingReadStillStoresTheTerminator) {
  MemoryFileSystem files;
  files.add_file("F", "");
  TextIo io(files);
  char buffer[8] = "stale";
  // The result is null, yet the old text must be gone, so that a caller who prints the buffer
  // anyway does not show a stale line.
  EXPECT_EQ((io.open_for_reading("F"))->read_line(buffer, 8), nullptr);
  EXPECT_EQ(buffer[0], '\0');
}

struct ReadFailureCase {
  const char* name;
  // The offset of the first byte that cannot be read. With 1024, the 102 whole lines take 1020
  // bytes and the four left before the failure are "line".
  std::size_t fail_at;
  std::size_t whole_lines;  // lines of 9 bytes and LF before the failure
  std::string piece;        // what the line cut by the failure brings
};
std::ostream& operator<<(std::ostream& os, const ReadFailureCase& c) { return os << c.name; }

class ReadFailureTest : public testing::TestWithParam<ReadFailureCase> {};

// The bytes that came before the failure are still delivered, as a piece without an LF. Only the
// read after it returns null, with the error set and the end not reached.
TEST_P(ReadFailureTest, SetsStreamErrorAndKeepsIt) {
  const ReadFailureCase& c = GetParam();
  std::string bytes;
  // Counting from 1000 keeps every line at ten bytes with its LF, so offsets turn into line
  // numbers by dividing by ten. The 4000 bytes reach past the last failure tested, at 3000.
  for (int i = 0; i < 400; ++i) bytes += "line-" + std::to_string(1000 + i) + "\n";
  MemoryFileSystem files;
  files.add_file("F", bytes);
  files.fail_read_at("F", c.fail_at);
  TextIo io(files);
  TextStream* stream = io.open_for_reading("F");
  char buffer[40];
  for (std::size_t i = 0; i < c.whole_lines; ++i) {
    ASSERT_NE(stream->read_line(buffer, 40), nullptr) << i;
    ASSERT_EQ(std::string(buffer), "line-" + std::to_string(1000 + i) + "\n");
  }
  if (!c.piece.empty()) {
    ASSERT_NE(stream->read_line(buffer, 40), nullptr);
    EXPECT_EQ(std::string(buffer), c.piece);
  }
  EXPECT_EQ(stream->read_line(buffer, 40), nullptr);
  EXPECT_TRUE(stream->error());
  EXPECT_FALSE(stream->end_of_file());
  // Taken after the failure, so that the next read_line can be shown to answer from the stream's
  // own state without going to the file.
  const int reads = files.reads();
  EXPECT_EQ(stream->read_line(buffer, 40), nullptr);
  EXPECT_TRUE(stream->error());
  EXPECT_EQ(files.reads(), reads) << "no read after a failure";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadFailureTest,
                         testing::Values(ReadFailureCase{"FirstByte", 0, 0, ""},
                                         ReadFailureCase{"InsideFirstBuffer", 25, 2, "line-"},
                                         ReadFailureCase{"AtBufferBoundary", 1024, 102, "line"},
                                         ReadFailureCase{"AfterSeveralBuffers", 3000, 300, ""}),
                         [](const testing::TestParamInfo<ReadFailureCase>& info) { return info.param.name; });

TEST(Open, NeverCreatesAndUpdateRefusesReadOnlyFiles) {
  MemoryFileSystem files;
  files.add_file("RO", "x\n", /*read_only=*/true);
  TextIo io(files);
  EXPECT_EQ(io.open_for_reading("MISSING"), nullptr);
  EXPECT_EQ(io.open_for_update("MISSING"), nullptr);
  // The failed open for update must not leave a new, empty file behind.
  EXPECT_FALSE(files.exists("MISSING"));
  EXPECT_EQ(io.open_for_update("RO"), nullptr);
  EXPECT_NE(io.open_for_reading("RO"), nullptr);
}

// A stream that has read takes no text: the update writes in place with
// rewrite_at, as one whole.
TEST(Write, AStreamThatHasReadTakesNoText) {
  MemoryFileSystem files;
  files.add_file("F", "one\r\ntwo\r\n");
  TextIo io(files);
  TextStream* stream = io.open_for_update("F");
  char buffer[40];
  ASSERT_NE(stream->read_line(buffer, 40), nullptr);
  EXPECT_EQ(stream->write_text("A\n"), -1);
  // The refused text is not kept for later: the close has nothing to write and succeeds.
  EXPECT_EQ(stream->close(), 0);
  EXPECT_EQ(files.contents("F"), "one\r\ntwo\r\n");
}

TEST(Write, DiskFailureShowsOnlyWhenTheBufferGoesOut) {
  MemoryFileSystem files;
  files.add_file("F", "");
  files.fail_write_at("F", 0);
  TextIo io(files);
  TextStream* stream = io.open_for_update("F");
  // The text fits into the buffer, so the write succeeds although the disk would refuse its first
  // byte. A caller learns of the loss only from the result of close.
  EXPECT_EQ(stream->write_text("short\n"), 0);
  EXPECT_FALSE(stream->error());
  EXPECT_EQ(stream->close(), -1);
  EXPECT_EQ(files.contents("F"), "");
}

TEST(Write, FullBufferFailureFailsTheWriteAndStopsIt) {
  MemoryFileSystem files;
  files.add_file("F", "");
  files.fail_write_at("F", 100);  // a short write: 100 of the buffer's bytes
  TextIo io(files);
  TextStream* stream = io.open_for_update("F");
  // Longer than the buffer, so that the buffer has to go out in the middle of write_text and the
  // failure shows there and not at the close.
  const std::string big(textio::kStreamBufferSize + 500, 'y');
  EXPECT_EQ(stream->write_text(big.c_str()), -1);
  EXPECT_TRUE(stream->error());
  EXPECT_EQ(files.contents("F"), std::string(100, 'y'));
  EXPECT_EQ(stream->close(), -1) << "data that never reached the file fails the close";
}

TEST(Write, BufferGoesOutWhenAByteArrivesWhileItIsFull) {
  MemoryFileSystem files;
  files.add_file("F", "");
  TextIo io(files);
  TextStream* stream = io.open_for_update("F");
  // Holds no LF, since each one would add a CR and fill the buffer sooner.
  const std::string exactly(textio::kStreamBufferSize, 'z');
  ASSERT_EQ(stream->write_text(exactly.c_str()), 0);
  // A buffer that is exactly full still waits; the next byte is what sends it out.
  EXPECT_EQ(files.contents("F"), "");
  ASSERT_EQ(stream->write_text("!"), 0);
  EXPECT_EQ(files.contents("F"), exactly);
  EXPECT_EQ(stream->close(), 0);
  EXPECT_EQ(files.contents("F"), exactly + "!");
}

TEST(Write, CloseFailureIsReported) {
  MemoryFileSystem files;
  files.add_file("F", "x\n");
  files.fail_close("F");
  TextIo io(files);
  EXPECT_EQ((io.open_for_update("F"))->close(), -1);
  // A failed close must still give its handle back.
  EXPECT_EQ(files.open_handles(), 0);
}

TEST(Write, CharacterDeviceGetsEveryByteAtOnce) {
  MemoryFileSystem files;
  files.set_output_is_device(true);
  TextIo io(files);
  EXPECT_EQ(io.standard_output().write_text("a\nb"), 0);
  // Looked at before any close, so the bytes cannot have waited in a buffer. The LF went out as CR
  // and LF.
  EXPECT_EQ(files.output(), "a\r\nb");
}

TEST(Write, CharacterDeviceFailureShowsAtOnce) {
  MemoryFileSystem files;
  files.set_output_is_device(true);
  files.fail_write_at(MemoryFileSystem::kOutput, 2);
  TextIo io(files);
  EXPECT_EQ(io.standard_output().write_text("abcd"), -1);
  EXPECT_TRUE(io.standard_output().error());
  // The failure was already reported by write_text, and it still counts at the end.
  EXPECT_EQ(io.close_all(), -1);
}

TEST(Write, RedirectedOutputIsBufferedAndWrittenOutAtTheEnd) {
  MemoryFileSystem files;
  files.set_output_is_device(false);
  TextIo io(files);
  EXPECT_EQ(io.standard_output().write_text("report\n"), 0);
  EXPECT_EQ(files.output(), "");
  EXPECT_EQ(io.close_all(), 0);
  EXPECT_EQ(files.output(), "report\r\n");
}

TEST(CloseAll, ClosesStreamsLeftOpenAndReportsOnlyStandardOutput) {
  MemoryFileSystem files;
  files.add_file("F", "x\n");
  files.fail_write_at("F", 0);
  TextIo io(files);
  (io.open_for_update("F"))->write_text("lost");
  io.open_for_reading("F");
  // The text for F is lost here, and the result is 0 all the same: only the close of a stream by
  // its owner reports such a loss.
  EXPECT_EQ(io.close_all(), 0);
  EXPECT_EQ(files.open_handles(), 0);
}

TEST(Open, TableHoldsAFixedNumberOfStreams) {
  MemoryFileSystem files;
  files.add_file("F", "");
  TextIo io(files);
  for (int i = 0; i < TextIo::kMaxStreams; ++i) ASSERT_NE(io.open_for_reading("F"), nullptr);
  EXPECT_EQ(io.open_for_reading("F"), nullptr);
  // The refused open does not count as an open of the file.
  EXPECT_EQ(files.open_count("F"), TextIo::kMaxStreams);
}

// Where each read of the file began, and into which address.
class ReadPlaces : public MemoryFileSystem {
 public:
  struct Read {
    std::int64_t offset;
    std::uintptr_t into;
  };
  // Hides the base class's reads() counter, so in the test below this name means the list.
  std::vector<Read> reads;
  long read(int handle, char* buffer, std::size_t size) override {
    // A seek by 0 from the current place tells the offset without moving it. It has to come before
    // the base's read, which moves on.
    reads.push_back({seek(handle, 0, platform::Origin::current), reinterpret_cast<std::uintptr_t>(buffer)});
    return MemoryFileSystem::read(handle, buffer, size);
  }
};

TEST(Bulk, ReadsAfterAnOddPlaceBeginOnTheFilesCacheLinesAndLoseNoByte) {
  ReadPlaces files;
  std::string bytes;
  // Counting numbers never repeat a stretch of text, so a block that is lost, doubled or out of
  // order shows in the comparison.
  for (int k = 0; bytes.size() < 3 * textio::kStreamBufferSize; ++k) bytes += std::to_string(k) + ' ';
  files.add_file("F", bytes);
  TextIo io(files);
  TextStream* stream = io.open_for_reading("F");
  // One stream serves all three places, so read_from also has to bring back a stream that has
  // already run to its end.
  for (const std::int64_t place : {std::int64_t{0}, std::int64_t{100}, std::int64_t{4095}}) {
    ASSERT_EQ(stream->read_from(place), 0);
    files.reads.clear();
    std::string got;
    // An empty span ends the loop. The span is copied out first and given up with take_bytes only
    // after that.
    for (textio::ByteSpan span; (span = stream->unread_bytes()).size > 0; stream->take_bytes(span.size)) {
      got.append(span.bytes, span.size);
    }
    EXPECT_EQ(got, bytes.substr(static_cast<std::size_t>(place))) << place;
    // The first read is exempt from the offset check below, so with a single read that check would
    // look at nothing.
    ASSERT_GE(files.reads.size(), 2u);
    for (const auto& read : files.reads) {
      EXPECT_EQ(read.into % textio::kReadAlignment, 0u) << place;
      // The last read, at the file's end, finds nothing.
      if (&read != &files.reads.front() && read.offset < static_cast<std::int64_t>(bytes.size())) {
        // From place 100 the first read must take 28 bytes more than a multiple of 64, since 100 +
        // 28 = 128; from 4095 it is one byte more.
        EXPECT_EQ(read.offset % 64, 0) << place;
      }
    }
  }
}

// A reading that goes back to bytes still in the buffer takes them from
// there; a stream that may have written reads them again from the file.
TEST(Bulk, ReadingAgainFromBytesStillInTheBufferReadsThemOnce) {
  std::string bytes;
  for (int k = 0; bytes.size() < 1000; ++k) bytes += "line " + std::to_string(k) + "\r\n";
  for (const bool update : {false, true}) {
    MemoryFileSystem files;
    files.add_file("F", bytes);
    TextIo io(files);
    TextStream* stream = update ? io.open_for_update("F") : io.open_for_reading("F");
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(stream->unread_bytes().size, bytes.size());
    stream->take_bytes(10);
    for (const std::int64_t place : {std::int64_t{0}, std::int64_t{500}}) {
      const int reads = files.reads();
      ASSERT_EQ(stream->read_from(place), 0);
      const textio::ByteSpan span = stream->unread_bytes();
      EXPECT_EQ(std::string(span.bytes, span.size), bytes.substr(static_cast<std::size_t>(place))) << update;
      EXPECT_EQ(files.reads() - reads, update ? 1 : 0) << update << " " << place;
    }
    stream->close();
  }
}

TEST(Position, TellStandsAfterTheLastByteTakenAndBeforeAnEndingEof) {
  struct Case {
    std::string bytes;
    int lines;
    std::int64_t position;
    bool ended;
  };
  // Dropped bytes count in the position: "ab" with its CR and LF ends at 4, and a lone CR after
  // "ab" is passed too, giving 3. The end byte is not taken, so "ab\x1A" stays at 2. Fifty letters
  // read with capacity 40 stop at 39, in the middle of the line.
  for (const Case& c : {Case{"ab\r\ncd\r\n", 1, 4, true}, Case{"ab\r\ncd", 2, 6, false},
                        Case{"ab\r", 1, 3, false}, Case{"ab\x1A" "cd", 1, 2, false},
                        Case{std::string(50, 'x') + "\n", 1, 39, false}}) {
    MemoryFileSystem files;
    files.add_file("F", c.bytes);
    TextIo io(files);
    TextStream* stream = io.open_for_reading("F");
    char buffer[40];
    for (int i = 0; i < c.lines; ++i) ASSERT_NE(stream->read_line(buffer, 40), nullptr);
    EXPECT_EQ(stream->tell(), c.position) << testing::PrintToString(c.bytes);
    EXPECT_EQ(stream->last_line_ended(), c.ended) << testing::PrintToString(c.bytes);
  }
}

TEST(Rewrite, WritesAtThePositionAndSyncs) {
  MemoryFileSystem files;
  files.add_file("F", "head\r\nold tail\r\n");
  TextIo io(files);
  TextStream* stream = io.open_for_update("F");
  // The LF grows to two bytes, so five bytes cover "old t" and the rest, "ail" with its line end,
  // stays: a rewrite does not cut the file.
  EXPECT_EQ(stream->rewrite_at(6, "new\n"), 0);
  EXPECT_EQ(files.contents("F"), "head\r\nnew\r\nail\r\n");
  EXPECT_EQ(files.syncs("F"), 1);
  // 16 is the file's length by now (6 + 5 + 5), so this rewrite only appends.
  EXPECT_EQ(stream->rewrite_at(16, "grown\n"), 0);
  EXPECT_EQ(files.contents("F"), "head\r\nnew\r\nail\r\ngrown\r\n");
  EXPECT_EQ(stream->close(), 0);
}

TEST(Rewrite, FailureAnywherePutsTheFileBack) {
  const std::string before = "head\r\nold\r\n";
  struct Case {
    const char* name;
    void (*arrange)(MemoryFileSystem&);
  };
  // The old text has 11 bytes, and the new tail runs from 6 to 21. Offset 9 therefore fails among
  // bytes being overwritten, 14 in the part that the file grows by, and a limit of 16 stops the
  // growth midway. The write failures happen once, so that the write that restores the old bytes
  // can succeed.
  for (const Case& c : {Case{"reserve", [](MemoryFileSystem& f) { f.fail_reserve("F"); }},
                        Case{"write", [](MemoryFileSystem& f) { f.fail_write_at("F", 9, 1); }},
                        Case{"write past the old end", [](MemoryFileSystem& f) { f.fail_write_at("F", 14, 1); }},
                        Case{"sync", [](MemoryFileSystem& f) { f.fail_sync("F", 1); }},
                        Case{"size limit", [](MemoryFileSystem& f) { f.limit_file_size(16); }}}) {
    MemoryFileSystem files;
    files.add_file("F", before);
    c.arrange(files);
    TextIo io(files);
    TextStream* stream = io.open_for_update("F");
    EXPECT_EQ(stream->rewrite_at(6, "a longer tail\n"), -1) << c.name;
    EXPECT_TRUE(stream->error()) << c.name;
    EXPECT_EQ(files.contents("F"), before) << c.name;
    stream->close();
  }
}

TEST(Rewrite, RefusesATextLongerThanItsBuffer) {
  MemoryFileSystem files;
  files.add_file("F", "x");
  TextIo io(files);
  TextStream* stream = io.open_for_update("F");
  // The limit holds for the bytes as written, CRs included. For a limit of 10, six LFs would be
  // short enough as text but make 12 bytes.
  const std::string lines(textio::kMaxRewrite / 2 + 1, '\n');  // twice as long with its CRs
  EXPECT_EQ(stream->rewrite_at(0, lines.c_str()), -1);
  EXPECT_EQ(files.contents("F"), "x");
  stream->close();
}

}  // namespace
