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

#include "generated_log.h"
#include "harness.h"
#include "last_stamps.h"

// A kind shows as its name in a failure.
inline void PrintTo(const LogKindInfo& info, std::ostream* os) { *os << info.name; }

namespace {

constexpr std::size_t kMiB = 1 << 20;

std::string kind_name(const testing::TestParamInfo<LogKindInfo>& info) { return info.param.name; }

// The lines of a log, without their ends.
std::vector<std::string_view> lines_of(std::string_view log) {
  std::vector<std::string_view> lines;
  for (std::size_t begin = 0; begin < log.size();) {
    std::size_t end = log.find('\n', begin);
    if (end == std::string_view::npos) end = log.size();
    std::string_view line = log.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\r' && end < log.size()) line.remove_suffix(1);
    lines.push_back(line);
    begin = end + 1;
  }
  return lines;
}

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
    // Where a later piece of a long line begins, a scan that tests pieces
    // would take a prefix for a line's.
    for (std::size_t at = 89; at < line.size(); at += 89) {
      EXPECT_FALSE(starts_with_prefix(line.substr(at))) << at;
    }
  }
  // A login and a logout line for each session.
  EXPECT_GE(starts, 2 * 4);
  EXPECT_LE(starts, 2 * 4 * 8);
}

TEST_P(EveryKindTest, TheScanFindsWhatThePlainReadingFinds) {
  const LogKindInfo& info = GetParam();
  const std::string log = make_log(info.kind, kMiB);
  const char* record = "2026/12/19 23:41:07";
  const LastStamps expected = last_stamps(log, info.encoding, record);
  ASSERT_TRUE(expected.has_previous_logout);
  ASSERT_TRUE(expected.has_logout);
  Stage stage;
  check::DayCheck day;
  ASSERT_EQ(check_one_log(stage, record, log, day), 0);
  EXPECT_EQ(std::string(day.shown.host.text()), expected.shown_host);
  EXPECT_EQ(std::string(day.closing.logout.text()), expected.logout);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKindTest, testing::ValuesIn(kLogKinds.begin(), kLogKinds.end()), kind_name);

// Near-misses stand in every kind but the first generator's.
TEST(GeneratedLogTest, EveryNewKindHoldsNearMisses) {
  for (const LogKindInfo& info : kLogKinds) {
    if (info.kind == LogKind::own) continue;
    const std::string log = make_log(info.kind, kMiB);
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
  bool (*holds)(const std::string& log, const std::vector<std::string_view>& lines);
};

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

const Shape kShapes[] = {
    {LogKind::chat, "G is one byte in 100 to 400",
     [](const std::string& log, const auto&) { return count_of(log, "G") * 100 > log.size() / 4 && count_of(log, "G") * 100 < log.size(); }},
    {LogKind::sjis, "a third of the lines begin with 0x91 0x4F",
     [](const std::string&, const auto& lines) { return lines_where(lines, [](std::string_view l) { return l.starts_with("\x91O"); }) * 3 > lines.size(); }},
    {LogKind::spaces8, "most lines begin with 8 blanks",
     [](const std::string&, const auto& lines) { return lines_where(lines, [](std::string_view l) { return l.starts_with("        "); }) * 2 > lines.size(); }},
    {LogKind::long4k, "lines of 3.5 KiB and longer make most of the bytes",
     [](const std::string& log, const auto& lines) {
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
       for (const char c : log) seen[static_cast<unsigned char>(c)] = true;
       for (int b = 0; b < 256; ++b) {
         if (seen[b] != (b != 0x1A)) return false;
       }
       return true;
     }},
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
    EXPECT_EQ(find_log_kind(info.name)->kind, info.kind);
    EXPECT_STREQ(log_kind_info(info.kind).name, info.name);
  }
  EXPECT_EQ(find_log_kind("spaces"), nullptr);
}

// The plain reading, on the cases where a scan could go wrong.
struct StampCase {
  const char* name;
  std::string log;
  std::string previous;  // "-" for none
  std::string logout;
};
std::ostream& operator<<(std::ostream& os, const StampCase& c) { return os << c.name; }

const std::string kPrevious = kPreviousLogoutPrefix.shift_jis;
const std::string kLogout = kLogoutPrefix.shift_jis;

class LastStampsTest : public testing::TestWithParam<StampCase> {};

TEST_P(LastStampsTest, TakesTheLastLineThatBeginsWithEachPrefix) {
  const StampCase& c = GetParam();
  const LastStamps stamps = last_stamps(c.log, Encoding::shift_jis, "");
  EXPECT_EQ(stamps.has_previous_logout ? stamps.previous_logout : "-", c.previous);
  EXPECT_EQ(stamps.has_logout ? stamps.logout : "-", c.logout);
}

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
