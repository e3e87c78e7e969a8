/*
 * Compares textio::PrefixedLineReader with a plain reference reading of the same bytes, over files
 * held in memory. read_all drains the reader into a vector of lines, and reference gives what
 * plain_prefixed_lines finds for the same arguments. The table's cases state prefix and rest by
 * hand and leave the offsets to the reference; the random texts rely on the reference alone, with
 * short reads, varying limits and later starting points. The random generators have fixed seeds,
 * so a failing round comes back on the next run.
 */
#include "textio/prefixed_lines.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "memory_file_system.h"
#include "plain_reading.h"
#include "tricky_text.h"

// googletest finds PrintTo by argument-dependent lookup, in the namespace of PlainLine, so it must
// stand outside the unnamed namespace below. A line prints like 1@27-50:"B\n".
void PrintTo(const PlainLine& f, std::ostream* os) {
  *os << f.prefix << "@" << f.start << "-" << f.end << ":" << testing::PrintToString(f.rest);
}

namespace {

using textio::PrefixedLine;
using textio::PrefixedLineReader;
using textio::PrefixSet;

using Found = PlainLine;

const std::string& kBom = kTrickyOpening;

// The reference with this file's prefixes.
std::vector<Found> reference(const std::string& bytes, const std::vector<std::string>& prefixes,
                             const std::string& opening, std::size_t limit,
                             const textio::LineRules& rules = textio::kDosTextRules, std::size_t begin_at = 0) {
  // The defaults for rules and begin_at are the same as those of read_all, so equal argument lists
  // describe the same reading.
  return plain_prefixed_lines(bytes, prefixes, opening, limit, rules, begin_at);
}

struct Reading {
  std::vector<Found> found;
  int last;  // what next() returned last: 0 or -1
};

// Reads "LOG", which the caller must have added to files, until next() gives 0 or less. It then
// calls next() once more to check that the result does not change, and closes the stream only
// after that, since the reader still works on it.
Reading read_all(MemoryFileSystem& files, const std::vector<std::string>& prefixes, const std::string& opening,
                 std::size_t limit, const textio::LineRules& rules = textio::kDosTextRules,
                 std::int64_t begin_at = 0) {
  textio::TextIo io(files);
  textio::TextStream* stream = io.open_for_reading("LOG");
  PrefixSet set{};
  // The set keeps only pointers, so prefixes and opening must outlive the reader. The position in
  // the vector becomes the prefix number that the lines report.
  for (const std::string& p : prefixes) set.prefixes[set.count++] = p.c_str();
  set.text_opening = opening.c_str();
  PrefixedLineReader reader(stream, set, limit, rules, begin_at);
  Reading reading;
  PrefixedLine line;
  // The assignment inside the condition keeps the value that ended the loop, which tells the end
  // of the text (0) from a failed read (-1).
  while ((reading.last = reader.next(line)) > 0) {
    // The rest is terminated one past its size, even when it was cut at the limit.
    EXPECT_EQ(line.rest[line.rest_size], '\0');
    // The rest is copied by its size before next() is called again with the same line.
    reading.found.push_back({line.prefix, line.start, line.end, std::string(line.rest, line.rest_size)});
  }
  PrefixedLine after;
  EXPECT_EQ(reader.next(after), reading.last) << "the end stays the end";
  stream->close();
  return reading;
}

const std::vector<std::string>& kPrefixes = kTrickyPrefixes;

// What a case expects of a line: its prefix and rest (the offsets are the
// reference's to check).
struct Seen {
  int prefix;
  std::string rest;
  bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Seen& s) { return os << s.prefix << ":" << testing::PrintToString(s.rest); }

// Drops the offsets, so that a case can be written without counting bytes.
std::vector<Seen> seen(const std::vector<Found>& found) {
  std::vector<Seen> lines;
  for (const Found& f : found) lines.push_back({f.prefix, f.rest});
  return lines;
}

constexpr textio::LineRules kLogLf = textio::log_rules('\n');
constexpr textio::LineRules kLogCr = textio::log_rules('\r');

struct LineCase {
  const char* name;
  std::string text;
  std::vector<Seen> found;
  // Comes last with a default, so cases under the DOS rules can leave it out.
  textio::LineRules rules = textio::kDosTextRules;
};
std::ostream& operator<<(std::ostream& os, const LineCase& c) { return os << c.name; }

class PrefixedLinesTest : public testing::TestWithParam<LineCase> {};

TEST_P(PrefixedLinesTest, FindsThePrefixedLines) {
  const LineCase& c = GetParam();
  MemoryFileSystem files;
  files.add_file("LOG", c.text);
  // The limit of 22 is what the expected rests are written for: 30 sevens come back as 22, without
  // the LF.
  const Reading reading = read_all(files, kPrefixes, kBom, 22, c.rules);
  EXPECT_EQ(seen(reading.found), c.found);
  // Checks the offsets as well, and the reference itself against the rests written by hand.
  EXPECT_EQ(reading.found, reference(c.text, kPrefixes, kBom, 22, c.rules)) << "the reference agrees";
  EXPECT_EQ(reading.last, 0);
}

// These refer to elements of the shared vector, which must already be built here and must not be
// resized later.
const std::string& P0 = kPrefixes[0];
const std::string& P1 = kPrefixes[1];

// A literal is split after \x1A where a hex digit follows, because "\x1A4" would be read as one
// longer escape. PrefixAcrossBufferEdge puts its LF at index kStreamBufferSize - 2, so the first
// byte of P1 is the last one in the buffer and the others come with the next read. In CrLineEnds
// the LF after "A\r" opens the following line and is dropped, and P1 still matches there.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefixedLinesTest,
    testing::Values(
        LineCase{"None", "chat\r\nmore chat\r\n", {}},
        LineCase{"EachKindInOrder", P0 + "A\r\nchat\r\n" + P1 + "B\r\n" + kPrefixes[2] + "C\n", {{0, "A\n"}, {1, "B\n"}, {2, "C\n"}}},
        LineCase{"OnlyAtTrueLineStarts", "> " + P0 + "X\r\n" + P1.substr(1) + "Y\r\n " + P1 + "Z\r\n", {}},
        // However long the line, its later pieces are no line starts.
        LineCase{"NotAfterALongLine", std::string(81, '.') + P0 + "96/03/04 23:10:00\r\n", {}},
        LineCase{"RestIsCutAndKeepsItsLf", P0 + std::string(30, '7') + "\r\n" + P0 + "\r\n",
                 {{0, std::string(22, '7')}, {0, "\n"}}},
        LineCase{"CrsDroppedWhereverTheyStand", std::string("\r") + P0.substr(0, 5) + "\r" + P0.substr(5) + "96\r/03\r\n",
                 {{0, "96/03\n"}}},
        LineCase{"EndOfTextHidesTheRest", P0 + "A\r\n\x1A" + P0 + "B\r\n", {{0, "A\n"}}},
        LineCase{"EndOfTextInsideTheRest", P1 + "12:3\x1A" "4\r\n", {{1, "12:3"}}},
        LineCase{"LastLineWithoutLf", "x\n" + P1 + "T", {{1, "T"}}},
        LineCase{"ByteOrderMarkOpensTheText", kBom + P0 + "A\r\n" + kBom + P0 + "B\r\n", {{0, "A\n"}}},
        LineCase{"PrefixAcrossBufferEdge", std::string(textio::kStreamBufferSize - 2, 'a') + "\n" + P1 + "E\r\n", {{1, "E\n"}}},
        LineCase{"CutPrefixDoesNotMatch", P1.substr(0, 20) + "\r\n" + P0.substr(0, 11) + "\n", {}},
        // A log's rules: 0x1A is a byte like any other, and a CR ends the
        // rest as an LF does.
        LineCase{"LogEndOfTextIsAByte", P0 + "A\x1A" "B\r\n\x1A\r\n" + P0 + "C\r\n", {{0, "A\x1A" "B\n"}, {0, "C\n"}}, kLogLf},
        LineCase{"LogRestEndsAtALoneCr", P0 + "12:\r34\n" + P1 + "\r\n", {{0, "12:\n"}, {1, "\n"}}, kLogLf},
        LineCase{"LogCrsInsideAPrefixDropped", P0.substr(0, 3) + "\r" + P0.substr(3) + "T\n", {{0, "T\n"}}, kLogLf},
        // CR line ends: LFs are dropped, also where one opens a line.
        LineCase{"CrLineEnds", "chat\r" + P0 + "A\r\n" + P1 + "B\r" + P0.substr(0, 6) + "\n" + P0.substr(6) + "C",
                 {{0, "A\n"}, {1, "B\n"}, {0, "C"}}, kLogCr},
        LineCase{"CrLineEndsLfIsNoLineEnd", "chat\n" + P0 + "A\r", {}, kLogCr},
        LineCase{"CrLineEndsRestEndsAtAnLf", P1 + "12\n34\r", {{1, "12\n"}}, kLogCr}),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST(PrefixedLines, OffsetsOfEachLineAndOfTheTextEnd) {
  // A line cut by its limit still ends at its line end; the last ends with
  // the text, at its 0x1A or at the file's end.
  const std::string text = kBom + P0 + "A\r\nchat\r\n" + P1 + std::string(40, '9') + "\r\n" + P0 + "B\x1A";
  MemoryFileSystem files;
  files.add_file("LOG", text);
  // Past the opening, P0, the 3 bytes of "A\r\n" and the 6 of "chat\r\n".
  const std::int64_t second = static_cast<std::int64_t>(kBom.size() + P0.size() + 3 + 6);
  // 40 nines and a CR LF make the 42.
  const std::int64_t third = second + static_cast<std::int64_t>(P1.size() + 42);
  // The first line starts at 0, with the opening counted in, and ends where "chat" begins. The
  // last ends at the offset of the 0x1A, which is the text's last byte.
  const std::vector<Found> want = {{0, 0, second - 6, "A\n"},
                                   {1, second, third, std::string(22, '9')},
                                   {0, third, static_cast<std::int64_t>(text.size() - 1), "B"}};
  EXPECT_EQ(read_all(files, kPrefixes, kBom, 22).found, want);
  // Under a log's rules the 0x1A belongs to the rest, and the end moves one byte on to the file's
  // size.
  const Found last{0, third, static_cast<std::int64_t>(text.size()), "B\x1A"};
  EXPECT_EQ(read_all(files, kPrefixes, kBom, 22, kLogLf).found.back(), last);
}

TEST(PrefixedLines, BeginsAtALineStartWithoutTheOpening) {
  const std::string text = kBom + P0 + "A\r\n" + kBom + P0 + "B\r\n" + P0 + "C\r\n";
  // The start of the line holding B. Its opening bytes are not at the text's start, so they hide
  // the prefix and only C is found.
  const auto second = static_cast<std::int64_t>(kBom.size() + P0.size() + 3);
  MemoryFileSystem files;
  files.add_file("LOG", text);
  EXPECT_EQ(seen(read_all(files, kPrefixes, kBom, 22, textio::kDosTextRules, second).found),
            (std::vector<Seen>{{0, "C\n"}}))
      << "an opening counts at the text's start only";
  // 3 bytes of opening, 12 of P0 and 3 of "B\r\n" lead to the line of C. The offset counts from
  // the file's start, not from begin_at.
  EXPECT_EQ(read_all(files, kPrefixes, kBom, 22, textio::kDosTextRules, second + 3 + 12 + 3).found.front().start,
            second + 3 + 12 + 3);
}

TEST(PrefixedLines, AgreeWithThePlainRuleOnTrickyText) {
  // Reads of the whole buffer and the short reads of a pipe, which put the
  // buffer's edge everywhere; rests of several lengths; each set of rules,
  // from the text's start and from a line start.
  std::mt19937 random(20261220);
  for (int round = 0; round < 400; ++round) {
    const std::string text = tricky_text(random);
    // Every third round uses the table's limit; the others draw one from 0 to 31, so an empty rest
    // is tried too.
    const std::size_t limit = round % 3 == 0 ? 22 : random() % 32;
    for (const textio::LineRules& rules : {textio::kDosTextRules, kLogLf, kLogCr}) {
      // A line start depends on the rules, so it is drawn anew for each set. Even rounds begin at
      // 0.
      const std::size_t begin_at = round % 2 ? some_line_start(text, rules, random) : 0;
      for (const std::size_t chunk : {textio::kStreamBufferSize, std::size_t{1}, std::size_t{7}, std::size_t{100}}) {
        // The rounds that remain are multiples of 4 and thus even, so reads of one byte begin at
        // the text's start.
        if (chunk == 1 && round % 4 != 0) continue;  // slow, and a quarter is enough
        MemoryFileSystem files;
        files.add_file("LOG", text);
        files.limit_reads("LOG", chunk);
        const Reading reading = read_all(files, kPrefixes, kBom, limit, rules, static_cast<std::int64_t>(begin_at));
        ASSERT_EQ(reading.found, reference(text, kPrefixes, kBom, limit, rules, begin_at))
            << "round " << round << ", reads of " << chunk << ", rest " << limit << ", line end "
            << int{rules.line_end} << (rules.end_at_0x1A ? ", 0x1A ends" : "") << ", from " << begin_at;
        ASSERT_EQ(reading.last, 0);
      }
    }
  }
}

TEST(PrefixedLines, ReadFailureEndsTheReadingAtAnyPoint) {
  std::mt19937 random(7);
  for (int round = 0; round < 100; ++round) {
    const std::string text = tricky_text(random);
    // An empty text has no offset to fail at, and the remainder below would divide by zero.
    if (text.empty()) continue;
    const std::size_t fail_at = random() % text.size();
    MemoryFileSystem files;
    files.add_file("LOG", text);
    files.limit_reads("LOG", 1 + random() % 200);
    files.fail_read_at("LOG", fail_at);
    const Reading reading = read_all(files, kPrefixes, kBom, 22);
    const std::vector<Found> whole = reference(text, kPrefixes, kBom, 22);
    // The reference takes the cut as the end of the text and may count an unfinished last line,
    // which the reader need not have given before its failure. So the lines found may be fewer,
    // but must be the first ones of these.
    const std::vector<Found> before = reference(text.substr(0, fail_at), kPrefixes, kBom, 22);
    // What came before the failure, or all when the text ended first.
    if (reading.last == 0) {
      EXPECT_EQ(reading.found, whole) << round;
      EXPECT_NE(text.substr(0, fail_at).find('\x1A'), std::string::npos) << "only a 0x1A ends the text first";
    } else {
      EXPECT_EQ(reading.last, -1);
      // Must stop the test when it fails, because the range built next would run past the end of
      // before.
      ASSERT_LE(reading.found.size(), before.size()) << round;
      EXPECT_EQ(reading.found, std::vector<Found>(before.begin(), before.begin() + static_cast<long>(reading.found.size())));
    }
  }
}

}  // namespace
