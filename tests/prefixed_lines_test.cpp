#include "textio/prefixed_lines.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "memory_file_system.h"

namespace {

using textio::PrefixedLine;
using textio::PrefixedLineReader;
using textio::PrefixSet;

struct Found {
  int prefix;
  std::string rest;
  bool operator==(const Found&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Found& f) { return os << f.prefix << ":" << testing::PrintToString(f.rest); }

const std::string kBom = "\xEF\xBB\xBF";

// The rule read plainly: CRs dropped, the text cut at its first 0x1A, then
// each line tested at its start (the first after the opening too).
std::vector<Found> reference(const std::string& bytes, const std::vector<std::string>& prefixes,
                             const std::string& opening, std::size_t limit) {
  std::string text;
  for (const char c : bytes) {
    if (c == '\x1A') break;
    if (c != '\r') text += c;
  }
  std::vector<Found> found;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t lf = text.find('\n', pos);
    const std::size_t end = lf == std::string::npos ? text.size() : lf + 1;
    const std::string line = text.substr(pos, end - pos);
    for (int k = 0; k < static_cast<int>(prefixes.size()); ++k) {
      std::size_t skip = std::string::npos;
      if (line.compare(0, prefixes[k].size(), prefixes[k]) == 0) {
        skip = 0;
      } else if (pos == 0 && !opening.empty() && line.compare(0, opening.size() + prefixes[k].size(), opening + prefixes[k]) == 0) {
        skip = opening.size();
      }
      if (skip == std::string::npos) continue;
      found.push_back({k, line.substr(skip + prefixes[k].size(), limit)});
      break;
    }
    pos = end;
  }
  return found;
}

struct Reading {
  std::vector<Found> found;
  int last;  // what next() returned last: 0 or -1
};

Reading read_all(MemoryFileSystem& files, const std::vector<std::string>& prefixes, const std::string& opening,
                 std::size_t limit) {
  textio::TextIo io(files);
  textio::TextStream* stream = io.open_for_reading("LOG");
  PrefixSet set{};
  for (const std::string& p : prefixes) set.prefixes[set.count++] = p.c_str();
  set.text_opening = opening.c_str();
  PrefixedLineReader reader(stream, set, limit);
  Reading reading;
  PrefixedLine line;
  while ((reading.last = reader.next(line)) > 0) {
    EXPECT_EQ(line.rest[line.rest_size], '\0');
    reading.found.push_back({line.prefix, std::string(line.rest, line.rest_size)});
  }
  PrefixedLine after;
  EXPECT_EQ(reader.next(after), reading.last) << "the end stays the end";
  textio::close_stream(stream);
  return reading;
}

const std::vector<std::string> kPrefixes = {"\x91O\x89\xF1LOG OUT ", "        LOG OUT \x81|\x81|\x81| ",
                                            "        LOG OUT \xEF\xBC\x8D\xEF\xBC\x8D\xEF\xBC\x8D "};

struct LineCase {
  const char* name;
  std::string text;
  std::vector<Found> found;
};
std::ostream& operator<<(std::ostream& os, const LineCase& c) { return os << c.name; }

class PrefixedLinesTest : public testing::TestWithParam<LineCase> {};

TEST_P(PrefixedLinesTest, FindsThePrefixedLines) {
  const LineCase& c = GetParam();
  MemoryFileSystem files;
  files.add_file("LOG", c.text);
  const Reading reading = read_all(files, kPrefixes, kBom, 22);
  EXPECT_EQ(reading.found, c.found);
  EXPECT_EQ(reading.found, reference(c.text, kPrefixes, kBom, 22)) << "the reference agrees";
  EXPECT_EQ(reading.last, 0);
}

const std::string& P0 = kPrefixes[0];
const std::string& P1 = kPrefixes[1];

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
        LineCase{"CrsDroppedWhereverTheyStand", "\r" + P0.substr(0, 5) + "\r" + P0.substr(5) + "96\r/03\r\n",
                 {{0, "96/03\n"}}},
        LineCase{"EndOfTextHidesTheRest", P0 + "A\r\n\x1A" + P0 + "B\r\n", {{0, "A\n"}}},
        LineCase{"EndOfTextInsideTheRest", P1 + "12:3\x1A" "4\r\n", {{1, "12:3"}}},
        LineCase{"LastLineWithoutLf", "x\n" + P1 + "T", {{1, "T"}}},
        LineCase{"ByteOrderMarkOpensTheText", kBom + P0 + "A\r\n" + kBom + P0 + "B\r\n", {{0, "A\n"}}},
        LineCase{"PrefixAcrossBufferEdge", std::string(textio::kStreamBufferSize - 2, 'a') + "\n" + P1 + "E\r\n", {{1, "E\n"}}},
        LineCase{"CutPrefixDoesNotMatch", P1.substr(0, 20) + "\r\n" + P0.substr(0, 11) + "\n", {}}),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// Text made to trip the reader: whole, cut and CR-split prefixes, the
// opening, near misses, line ends of both kinds, lone CRs, 0x1A, and runs
// long enough for long lines.
std::string tricky_text(std::mt19937& random) {
  std::string text;
  if (random() % 4 == 0) text += kBom.substr(0, 1 + random() % 3);
  const std::size_t size = random() % 3000;
  while (text.size() < size) {
    const std::string& prefix = kPrefixes[random() % kPrefixes.size()];
    const unsigned pick = random() % 100;
    const std::size_t cut = random() % (prefix.size() + 1);
    if (pick < 14) {
      text += prefix;
    } else if (pick < 22) {
      text += prefix.substr(0, cut);
    } else if (pick < 28) {
      text += prefix.substr(0, cut) + "\r" + prefix.substr(cut);
    } else if (pick < 48) {
      text += "\r\n";
    } else if (pick < 55) {
      text += pick % 2 ? "\n" : "\r";
    } else if (pick < 60) {
      text += std::string(1, "\x91\xE5 L"[pick % 4]);
    } else if (pick < 61 && random() % 6 == 0) {
      text += '\x1A';
    } else {
      text += std::string(random() % 60, static_cast<char>(pick % 3 ? 'a' + pick % 26 : '\x82'));
    }
  }
  return text;
}

TEST(PrefixedLines, AgreeWithThePlainRuleOnTrickyText) {
  // Reads of the whole buffer and the short reads of a pipe, which put the
  // buffer's edge everywhere; rests of several lengths.
  std::mt19937 random(20261220);
  for (int round = 0; round < 400; ++round) {
    const std::string text = tricky_text(random);
    const std::size_t limit = round % 3 == 0 ? 22 : random() % 32;
    for (const std::size_t chunk : {textio::kStreamBufferSize, std::size_t{1}, std::size_t{7}, std::size_t{100}}) {
      if (chunk == 1 && round % 4 != 0) continue;  // slow, and a quarter is enough
      MemoryFileSystem files;
      files.add_file("LOG", text);
      files.limit_reads("LOG", chunk);
      const Reading reading = read_all(files, kPrefixes, kBom, limit);
      ASSERT_EQ(reading.found, reference(text, kPrefixes, kBom, limit))
          << "round " << round << ", reads of " << chunk << ", rest " << limit;
      ASSERT_EQ(reading.last, 0);
    }
  }
}

TEST(PrefixedLines, ReadFailureEndsTheReadingAtAnyPoint) {
  std::mt19937 random(7);
  for (int round = 0; round < 100; ++round) {
    const std::string text = tricky_text(random);
    if (text.empty()) continue;
    const std::size_t fail_at = random() % text.size();
    MemoryFileSystem files;
    files.add_file("LOG", text);
    files.limit_reads("LOG", 1 + random() % 200);
    files.fail_read_at("LOG", fail_at);
    const Reading reading = read_all(files, kPrefixes, kBom, 22);
    const std::vector<Found> whole = reference(text, kPrefixes, kBom, 22);
    const std::vector<Found> before = reference(text.substr(0, fail_at), kPrefixes, kBom, 22);
    // What came before the failure, or all when the text ended first.
    if (reading.last == 0) {
      EXPECT_EQ(reading.found, whole) << round;
      EXPECT_NE(text.substr(0, fail_at).find('\x1A'), std::string::npos) << "only a 0x1A ends the text first";
    } else {
      EXPECT_EQ(reading.last, -1);
      ASSERT_LE(reading.found.size(), before.size()) << round;
      EXPECT_EQ(reading.found, std::vector<Found>(before.begin(), before.begin() + static_cast<long>(reading.found.size())));
    }
  }
}

}  // namespace
