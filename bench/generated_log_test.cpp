// The generated logs are what the benchmark takes them for: the size asked
// for, the same bytes every time, sessions only where the kind puts them,
// and the times that the plain reading finds are the ones that the log
// scan finds.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "check/host_lines.h"
#include "check/texts.h"
#include "generated_log.h"
#include "harness.h"
#include "last_stamps.h"
#include "plain_reading.h"
#include "textio/anchor_search.h"
#include "textio/log_line_end.h"
#include "textio/prefixed_lines.h"

// A kind shows as its name in a failure.
inline void PrintTo(const LogKindInfo& info, std::ostream* os) { *os << info.name; }

namespace {

constexpr std::size_t kMiB = 1 << 20;

// GoogleTest appends this to each test's name and accepts only letters, digits and underscores,
// unique within the suite, so a new kind's name in the table must keep to those.
std::string kind_name(const testing::TestParamInfo<LogKindInfo>& info) { return info.param.name; }

// The lines of a log, without their ends.
std::vector<std::string_view> lines_of(std::string_view log) {
  // The views point into the caller's log, which must outlive them and stay unchanged.
  std::vector<std::string_view> lines;
  for (std::size_t begin = 0; begin < log.size();) {
    // Only LF ends a line here, so a log with CR ends alone comes back as one line. A last line
    // without LF runs to the end of the log, and a final LF adds no empty line after it: "a\r\nb"
    // and "a\r\nb\r\n" both give "a" and "b".
    std::size_t end = log.find('\n', begin);
    if (end == std::string_view::npos) end = log.size();
    std::string_view line = log.substr(begin, end - begin);
    // A CR is taken off only when an LF follows it. One that is the log's very last byte stays in
    // the line.
    if (!line.empty() && line.back() == '\r' && end < log.size()) line.remove_suffix(1);
    lines.push_back(line);
    begin = end + 1;
  }
  return lines;
}

// Tries both encodings whatever the kind, so a prefix in the wrong encoding at a line start is
// counted too.
bool starts_with_prefix(std::string_view text) {
  for (const Text* prefix : {&kPreviousLogoutPrefix, &kLogoutPrefix}) {
    for (const Encoding encoding : {Encoding::shift_jis, Encoding::utf8}) {
      if (text.starts_with(prefix->in(encoding))) return true;
    }
  }
  return false;
}

class EveryKindTest : public testing::TestWithParam<LogKindInfo> {};

TEST_P(EveryKindTest, SizeAskedForSameBytesEachTimeNoEndOfText) {
  // The small sizes reach the filling at the end of put_line: with CR LF ends, size 1 has no room
  // for the line end and becomes a dot, while size 2 is the line end alone. 5000 lies beyond the
  // first session event, which is due before 4 KiB, and the 3 bytes over a MiB keep the size off a
  // round number.
  for (const std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{37}, std::size_t{5000}, kMiB + 3}) {
    const std::string log = make_log(GetParam().kind, size);
    EXPECT_EQ(log.size(), size);
    EXPECT_EQ(log, make_log(GetParam().kind, size)) << size;
    EXPECT_EQ(log.find('\x1A'), std::string::npos) << size;
  }
}

TEST_P(EveryKindTest, ASessionOrTwoToTheMiBAtLineStartsOnly) {
  const std::string log = make_log(GetParam().kind, 4 * kMiB);
  int starts = 0;
  for (const std::string_view line : lines_of(log)) {
    if (starts_with_prefix(line)) ++starts;
  }
  // A login and a logout line for each session.
  EXPECT_GE(starts, 2 * 4);
  // DayWriter puts the logout 8 to 64 KiB after the login and the next login 256 to 576 KiB after
  // that. A session thus comes round every 264 to 640 KiB, about 6 to 16 times in 4 MiB, or 12 to
  // 32 lines. The kind `own` counts lines instead, one session in 4000, so its number depends on
  // the length of its chat lines; the bounds are wide enough for both.
  EXPECT_LE(starts, 2 * 4 * 8);
}

TEST_P(EveryKindTest, TheScanFindsWhatThePlainReadingFinds) {
  const LogKindInfo& info = GetParam();
  const std::string log = make_log(info.kind, kMiB);
  const char* record = "2026/12/19 23:41:07";
  // As a run reads a log: 0x1A a byte like any other, the line end that
  // its first host line ends with.
  const char line_end = textio::line_end_of(log.data(), log.size(), check::host_line_prefixes());
  const LastStamps expected = last_stamps(log, record, textio::log_rules(line_end));
  ASSERT_TRUE(expected.has_previous_logout);
  ASSERT_TRUE(expected.has_logout);
  Stage stage;
  check::StretchCheck day;
  ASSERT_EQ(check_one_log(stage, record, log, day), check::Result::ok);
  EXPECT_EQ(std::string(day.shown.host.text()), expected.shown_host);
  EXPECT_EQ(std::string(day.closing.logout.text()), expected.logout);
}

// A log of each kind with CR line ends, read by a log's rules: the same
// sessions.
TEST_P(EveryKindTest, WithCrLineEndsTheSameTimes) {
  const LogKindInfo& info = GetParam();
  const std::string log = make_log(info.kind, kMiB, LineEnds::cr);
  // In random bytes a drawn CR is written as LF when lines end in CR, so that kind does hold LFs.
  if (info.kind != LogKind::random) {
    EXPECT_EQ(log.find('\n'), std::string::npos);
  }
  const char* record = "2026/12/19 23:41:07\n";
  const LastStamps with_cr = last_stamps(log, record, textio::log_rules('\r'));
  const LastStamps as_kind = last_stamps(make_log(info.kind, kMiB), record);
  EXPECT_TRUE(with_cr.has_logout);
  EXPECT_EQ(with_cr.shown_host, as_kind.shown_host);
  // Lines one byte shorter move the sessions, so the last logout may be another one of the same
  // day. For DayWriter at 1 MiB, slot_ is 86000 / 6 = 14333 seconds and a session moves the clock
  // by 3583 + 7166 = 10749: logouts come at 02:59:09, 05:58:18 and so on, and even an eighth would
  // still fall on 2026/12/20. Stamps of `own` have a two-digit year, so there the ten bytes also
  // take in the first digit of the hour.
  EXPECT_EQ(with_cr.logout.substr(0, 10), as_kind.logout.substr(0, 10)) << "the day of the last logout";
}

namespace texts = check::texts;
// The order matters: a line found is reported by its prefix's index here, and both readings must
// number them alike. The count 5 is written out again where the plan and the prefix set are made.
const char* const kSessionPrefixes[] = {texts::kPreviousLogoutPrefix, texts::kPreviousLogoutPrefixUtf8,
                                        texts::kLogoutPrefix, texts::kLogoutPrefixUtf8, texts::kLogoutPrefixUtf8Minus};

// Every way of the anchor search gives the bytewise model's answers on
// every kind, in the stream's blocks, as the reader asks.
TEST_P(EveryKindTest, EveryWayOfTheSearchAgreesWithTheModel) {
  for (const LineEnds ends : {LineEnds::kinds, LineEnds::cr}) {
    const std::string log = make_log(GetParam().kind, kMiB, ends);
    const textio::LineRules rules = ends == LineEnds::cr ? textio::log_rules('\r') : textio::kDosTextRules;
    const textio::AnchorPlan plan = textio::make_anchor_plan(kSessionPrefixes, 5, rules);
    for (const auto way : {textio::AnchorSearch::Way::sse2, textio::AnchorSearch::Way::avx2}) {
      // A way that this machine lacks is skipped, so on such a machine the test says nothing about
      // it.
      if (!textio::AnchorSearch::available(way)) continue;
      // Searcher and model are separate objects, each told of every new block, so nothing that one
      // keeps between calls can reach the other.
      textio::AnchorSearch search(plan);
      textio::AnchorSearch model(plan);
      for (std::size_t block = 0; block < log.size(); block += textio::kStreamBufferSize) {
        const std::size_t size = std::min(textio::kStreamBufferSize, log.size() - block);
        search.new_block();
        model.new_block();
        for (std::size_t from = 0; from < size;) {
          const std::size_t found = search.find(way, log.data() + block, from, size, true);
          ASSERT_EQ(found, model.find(textio::AnchorSearch::Way::bytewise, log.data() + block, from, size, true))
              << "way " << static_cast<int>(way) << ", block at " << block << ", from " << from;
          // Going on one byte after each answer compares every position found, not just the first
          // in the block. An answer at or past the block's size ends the loop.
          from = found + 1;
        }
      }
    }
  }
}

// The reader finds what the plain reading finds on every kind, in blocks
// of every size from a byte on, by today's rules and by a log's.
TEST_P(EveryKindTest, TheReaderFindsWhatThePlainReadingFindsInBlocksOfAnySize) {
  const std::vector<std::string> prefixes(std::begin(kSessionPrefixes), std::end(kSessionPrefixes));
  for (const LineEnds ends : {LineEnds::kinds, LineEnds::cr}) {
    for (const std::size_t reads : {1, 2, 3, 5, 17, 61, 1000, 65536}) {
      // Reads of a few bytes take many calls, so those logs are a quarter as long. That still
      // holds a session for DayWriter's kinds: the login is due before 4 KiB and its logout at
      // most 64 KiB later.
      const std::string log = make_log(GetParam().kind, reads < 64 ? kMiB / 4 : kMiB, ends);
      // A log with CR ends is read by the DOS rules as well, although its lines do not end as
      // those rules expect. Only agreement with the plain reading is asked, not that sessions are
      // found.
      for (const textio::LineRules& rules :
           {textio::kDosTextRules, textio::log_rules(ends == LineEnds::cr ? '\r' : '\n')}) {
        MemoryFileSystem files;
        files.add_file("LOG", log);
        files.limit_reads("LOG", reads);
        textio::TextIo io(files);
        textio::TextStream* stream = io.open_for_reading("LOG");
        const textio::PrefixSet set = {{kSessionPrefixes[0], kSessionPrefixes[1], kSessionPrefixes[2],
                                        kSessionPrefixes[3], kSessionPrefixes[4]},
                                       5,
                                       texts::kUtf8ByteOrderMark};
        // The 22 limits the bytes kept after the prefix and must be the same in the plain reading
        // below.
        textio::PrefixedLineReader reader(stream, set, 22, rules);
        std::vector<PlainLine> found;
        // One object is filled again by every call of next, so the rest is copied into a string
        // before the following call. A result of zero or less ends the reading.
        textio::PrefixedLine line;
        while (reader.next(line) > 0) found.push_back({line.prefix, line.start, line.end, std::string(line.rest, line.rest_size)});
        stream->close();
        ASSERT_EQ(found, plain_prefixed_lines(log, prefixes, texts::kUtf8ByteOrderMark, 22, rules))
            << "reads of " << reads << ", line end " << int{rules.line_end};
      }
    }
  }
}

// Runs every EveryKindTest once for each row of kLogKinds, so a kind added to the table is tested
// without a change here.
INSTANTIATE_TEST_SUITE_P(Kinds, EveryKindTest, testing::ValuesIn(kLogKinds.begin(), kLogKinds.end()), kind_name);

// Near-misses stand in every kind but the first generator's.
TEST(GeneratedLogTest, EveryNewKindHoldsNearMisses) {
  for (const LogKindInfo& info : kLogKinds) {
    if (info.kind == LogKind::own) continue;
    const std::string log = make_log(info.kind, kMiB);
    // Both texts are plain ASCII, so one search serves either encoding. The second has hyphens
    // where the real prefix has full-width signs. short8 draws the fewest near-misses, 2 in 1000
    // lines, which is still about 260 in the 131072 lines of a MiB.
    for (const char* miss : {"LOG IN", "LOG OUT --- "}) {
      EXPECT_NE(log.find(miss), std::string::npos) << info.name << ": " << miss;
    }
    const std::string after_text = std::string("> ") + kPreviousLogoutPrefix.in(info.encoding);
    EXPECT_NE(log.find(after_text), std::string::npos) << info.name;
  }
}

// What makes each kind that kind, on 1 MiB of it.
struct Shape {
  LogKind kind;
  const char* what;
  // A plain function pointer, so the lambdas in the table can capture nothing.
  bool (*holds)(const std::string& log, const std::vector<std::string_view>& lines);
};

// Steps on by one byte after each match, so overlapping matches would each count.
std::size_t count_of(const std::string& log, std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
  return count;
}

std::size_t lines_where(const std::vector<std::string_view>& lines, bool (*test)(std::string_view)) {
  std::size_t count = 0;
  for (const std::string_view line : lines) count += test(line) ? 1 : 0;
  return count;
}

// Shares are compared by multiplying, since integer division would round them away. For chat at 1
// MiB, G must occur 2622 to 10485 times. `own` has no row, and a new kind is checked for its shape
// only once it gets one.
const Shape kShapes[] = {
    {LogKind::chat, "G is one byte in 100 to 400",
     [](const std::string& log, const auto&) { return count_of(log, "G") * 100 > log.size() / 4 && count_of(log, "G") * 100 < log.size(); }},
    {LogKind::sjis, "a third of the lines begin with 0x91 0x4F",
     [](const std::string&, const auto& lines) { return lines_where(lines, [](std::string_view l) { return l.starts_with("\x91O"); }) * 3 > lines.size(); }},
    {LogKind::spaces8, "most lines begin with 8 blanks",
     [](const std::string&, const auto& lines) { return lines_where(lines, [](std::string_view l) { return l.starts_with("        "); }) * 2 > lines.size(); }},
    {LogKind::long4k, "lines of 3.5 KiB and longer make most of the bytes",
     [](const std::string& log, const auto& lines) {
       // Bytes are summed rather than lines counted, because session lines and near-misses are
       // short. Traffic lines are drawn to at least 3900 bytes, above the 3584 asked for here.
       std::size_t bytes = 0;
       for (const std::string_view line : lines) bytes += line.size() >= 3584 ? line.size() : 0;
       return bytes * 10 > log.size() * 9;
     }},
    {LogKind::short8, "nearly every line is 6 bytes and CR LF",
     [](const std::string&, const auto& lines) { return lines_where(lines, [](std::string_view l) { return l.size() == 6; }) * 100 > lines.size() * 97; }},
    {LogKind::letters, "one byte in 20 or more is G",
     [](const std::string& log, const auto&) { return count_of(log, "G") * 20 > log.size(); }},
    {LogKind::lf, "no CR",
     [](const std::string& log, const auto&) { return count_of(log, "\r") == 0; }},
    {LogKind::mixed, "LF alone and CR LF, each on a third of the lines or more",
     [](const std::string& log, const auto& lines) { return count_of(log, "\r\n") * 3 > lines.size() && (lines.size() - count_of(log, "\r\n")) * 3 > lines.size(); }},
    {LogKind::random, "every byte value but 0x1A",
     [](const std::string& log, const auto&) {
       bool seen[256] = {};
       // Where char is signed, a byte such as 0x91 would be a negative index without the cast.
       for (const char c : log) seen[static_cast<unsigned char>(c)] = true;
       for (int b = 0; b < 256; ++b) {
         // Fails both for a value that never occurs and for an 0x1A that does.
         if (seen[b] != (b != 0x1A)) return false;
       }
       return true;
     }},
    {LogKind::blanks, "nearly every line begins with a blank",
     [](const std::string&, const auto& lines) { return lines_where(lines, [](std::string_view l) { return l.starts_with(" "); }) * 100 > lines.size() * 95; }},
    {LogKind::zen, "nearly every line begins with 0x91 0x4F",
     [](const std::string&, const auto& lines) { return lines_where(lines, [](std::string_view l) { return l.starts_with("\x91O"); }) * 100 > lines.size() * 97; }},
    {LogKind::logouts, "two lines in three hold LOG OUT",
     [](const std::string& log, const auto& lines) { return count_of(log, "LOG OUT ") * 3 > lines.size() * 2; }},
    {LogKind::utf8, "no Shift-JIS prefix; the UTF-8 ones for every session",
     [](const std::string& log, const auto&) {
       return count_of(log, kPreviousLogoutPrefix.shift_jis) == 0 && count_of(log, kLogoutPrefix.shift_jis) == 0 &&
              count_of(log, kPreviousLogoutPrefix.utf8) > 0 && count_of(log, kLogoutPrefix.utf8) > 0;
     }},
};

TEST(GeneratedLogTest, EachKindHasItsShape) {
  for (const Shape& shape : kShapes) {
    const std::string log = make_log(shape.kind, kMiB);
    EXPECT_TRUE(shape.holds(log, lines_of(log))) << log_kind_info(shape.kind).name << ": " << shape.what;
  }
}

TEST(GeneratedLogTest, KindsAreFoundByName) {
  for (const LogKindInfo& info : kLogKinds) {
    ASSERT_NE(find_log_kind(info.name), nullptr) << info.name;
    // The search returns the first match, so two rows with the same name would show up here as the
    // wrong kind.
    EXPECT_EQ(find_log_kind(info.name)->kind, info.kind);
    // log_kind_info uses the enum value as an index, so this fails when the table's rows and the
    // enum are not in the same order.
    EXPECT_STREQ(log_kind_info(info.kind).name, info.name);
  }
  // The beginning of a name, here of spaces8, is not enough.
  EXPECT_EQ(find_log_kind("spaces"), nullptr);
}

// The plain reading, on the cases where a scan could go wrong.
struct StampCase {
  const char* name;
  std::string log;
  std::string previous;  // "-" for none
  std::string logout;
};
// Failures then show the case's name instead of its raw Shift-JIS bytes.
std::ostream& operator<<(std::ostream& os, const StampCase& c) { return os << c.name; }

const std::string kPrevious = kPreviousLogoutPrefix.shift_jis;
const std::string kLogout = kLogoutPrefix.shift_jis;

class LastStampsTest : public testing::TestWithParam<StampCase> {};

TEST_P(LastStampsTest, TakesTheLastLineThatBeginsWithEachPrefix) {
  const StampCase& c = GetParam();
  const LastStamps stamps = last_stamps(c.log, "");
  // "-" stands for no such line, which differs from a line with nothing after its prefix: that one
  // gives an empty string.
  EXPECT_EQ(stamps.has_previous_logout ? stamps.previous_logout : "-", c.previous);
  EXPECT_EQ(stamps.has_logout ? stamps.logout : "-", c.logout);
}

// In AtMost22Bytes the time takes 19 bytes, so " an" still fits. ZeroByteEndsTheStamp gives the
// length 7 because a string made from the literal alone would stop at the zero byte and lose the
// CD that must not appear. LastWins ends without a line end, so the last line must count even when
// the log breaks off there.
INSTANTIATE_TEST_SUITE_P(
    Cases, LastStampsTest,
    testing::Values(StampCase{"None", "chat\r\n", "-", "-"},
                    StampCase{"LastWins", kPrevious + "A\r\n" + kLogout + "B\r\n" + kPrevious + "C\n" + kLogout + "D", "C", "D"},
                    StampCase{"OnlyAtLineStart", "> " + kPrevious + "A\r\n " + kLogout + "B\r\n", "-", "-"},
                    StampCase{"CrsAreDropped", "\r" + kPrevious.substr(0, 3) + "\r" + kPrevious.substr(3) + "A\rB\r\n", "AB", "-"},
                    StampCase{"EndOfTextEndsIt", kPrevious + "A\r\n\x1A" + kPrevious + "B\r\n", "A", "-"},
                    StampCase{"AtMost22Bytes", kLogout + "2026/12/20 23:41:07 and more\r\n", "-", "2026/12/20 23:41:07 an"},
                    StampCase{"ZeroByteEndsTheStamp", kLogout + std::string("AB\0CD\r\n", 7), "-", "AB"},
                    StampCase{"PrefixAloneGivesEmpty", kPrevious + "\r\n", "", "-"}),
    [](const testing::TestParamInfo<StampCase>& info) { return std::string(info.param.name); });

}  // namespace
