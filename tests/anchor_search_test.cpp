#include "textio/anchor_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using textio::AnchorPlan;
using textio::AnchorSearch;
using textio::LineRules;

constexpr LineRules kLogLf = textio::log_rules('\n');
constexpr LineRules kLogCr = textio::log_rules('\r');
constexpr LineRules kRules[] = {textio::kDosTextRules, kLogLf, kLogCr};

const std::vector<std::string> kSessionPrefixes = {
    "\x91O\x89\xF1LOG OUT ", "\xE5\x89\x8D\xE5\x9B\x9ELOG OUT ", "        LOG OUT \x81|\x81|\x81| ",
    "        LOG OUT \xEF\xBC\x8D\xEF\xBC\x8D\xEF\xBC\x8D ", "        LOG OUT \xE2\x88\x92\xE2\x88\x92\xE2\x88\x92 "};
const std::vector<std::string> kLogoutPrefixes(kSessionPrefixes.begin() + 2, kSessionPrefixes.end());
// No string that all hold: two groups, one of them a single byte.
const std::vector<std::string> kApart = {"Ab#cD", "xAb#c", "Q"};

AnchorPlan plan_of(const std::vector<std::string>& prefixes, const LineRules& rules = textio::kDosTextRules) {
  std::vector<const char*> pointers;
  for (const std::string& p : prefixes) pointers.push_back(p.c_str());
  return textio::make_anchor_plan(pointers.data(), static_cast<int>(pointers.size()), rules);
}

struct PlanCase {
  const char* name;
  std::vector<std::string> prefixes;
  // Each anchor: its two bytes, their distance, its offsets.
  std::vector<std::string> anchors;  // as "first second distance: offsets..."
};

std::string describe(const textio::Anchor& anchor) {
  // Appended piece by piece: GCC 12 misreads a chain of + here as an overlap.
  std::string text(1, anchor.first);
  text += ' ';
  text += anchor.second;
  text += ' ';
  text += std::to_string(anchor.distance);
  text += ':';
  for (int k = 0; k < anchor.offset_count; ++k) {
    text += ' ';
    text += std::to_string(anchor.offsets[k]);
  }
  return text;
}

class AnchorPlanTest : public testing::TestWithParam<PlanCase> {};

TEST_P(AnchorPlanTest, TwoBytesOfTheSharedStringAtEachPrefixsOffset) {
  const AnchorPlan plan = plan_of(GetParam().prefixes);
  std::vector<std::string> anchors;
  for (int g = 0; g < plan.anchor_count; ++g) anchors.push_back(describe(plan.anchors[g]));
  EXPECT_EQ(anchors, GetParam().anchors);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnchorPlanTest,
    testing::Values(PlanCase{"LoginsAndLogouts", kSessionPrefixes, {"L T 6: 8 6 4"}},
                    // Their shared string is "        LOG OUT ": the blanks
                    // stand more than once.
                    PlanCase{"Logouts", kLogoutPrefixes, {"L T 6: 8"}},
                    PlanCase{"GroupsWhereNothingIsShared", kApart, {"A # 2: 1 0", "Q Q 0: 0"}},
                    PlanCase{"UncommonBytesFirst", {"ab Cd eF"}, {"C F 4: 3"}},
                    PlanCase{"NoByteStandsOnce", {"abab"}, {"a b 3: 0"}}),
    [](const testing::TestParamInfo<PlanCase>& info) { return info.param.name; });

bool line_start_at(const std::string& bytes, std::size_t at, bool block_line_start, const LineRules& rules) {
  return at == 0 ? block_line_start : bytes[at - 1] == rules.line_end;
}

// Whether the reader must look at `at`: a 0x1A that ends the text, or a line
// start whose line begins with a prefix (dropped bytes left out), or may,
// as far as the block shows.
bool must_look(const std::string& bytes, std::size_t at, bool block_line_start, const std::vector<std::string>& prefixes,
               const LineRules& rules) {
  if (rules.end_at_0x1A && bytes[at] == '\x1A') return true;
  if (!line_start_at(bytes, at, block_line_start, rules)) return false;
  for (const std::string& prefix : prefixes) {
    std::size_t matched = 0;
    std::size_t i = at;
    for (; i < bytes.size() && matched < prefix.size(); ++i) {
      if (bytes[i] == rules.dropped()) continue;
      if (bytes[i] != prefix[matched]) break;
      ++matched;
    }
    if (matched == prefix.size() || i == bytes.size()) return true;
  }
  return false;
}

// Blocks made of the anchors' bytes, prefixes whole and split by dropped
// bytes, line ends of every kind, lone CRs and LFs, 0x1A, runs.
std::string tricky_block(std::mt19937& random, const std::vector<std::string>& prefixes) {
  static const char kBytes[] = {'\n', '\r', '\r', ' ', 'L', 'T', 'O', '\x1A', '\x91', 'a', 'A', '#', 'Q'};
  const std::size_t size = random() % 700;
  std::string bytes;
  while (bytes.size() < size) {
    const unsigned pick = random() % 100;
    if (pick < 12) {
      std::string prefix = prefixes[random() % prefixes.size()];
      if (random() % 4 == 0) prefix.insert(random() % (prefix.size() + 1), 1, "\r\n"[random() % 2]);
      bytes += (random() % 3 ? "\r\n" : "\n") + prefix;
    } else if (pick < 20) {
      bytes += std::string(random() % 9, ' ') + "LOG OUT ";
    } else if (pick < 60) {
      bytes += kBytes[random() % sizeof kBytes];
    } else {
      bytes += std::string(random() % 30, 'a' + static_cast<char>(random() % 3));
    }
  }
  bytes.resize(size);
  return bytes;
}

TEST(AnchorSearch, EveryWayGivesTheModelsAnswersAndPassesOverNothingThatMatters) {
  std::mt19937 random(1220);
  for (const auto* prefixes : {&kSessionPrefixes, &kLogoutPrefixes, &kApart}) {
    for (const LineRules& rules : kRules) {
      const AnchorPlan plan = plan_of(*prefixes, rules);
      for (int round = 0; round < 150; ++round) {
        const std::string bytes = tricky_block(random, *prefixes);
        // Alone in an allocation of its exact size, so that the sanitizer
        // sees any byte read outside the block.
        std::unique_ptr<char[]> block(new char[bytes.size() + 1]);
        std::memcpy(block.get(), bytes.data(), bytes.size());
        const bool line_start = random() % 2 == 0;
        AnchorSearch model(plan);
        std::vector<std::size_t> answers;
        std::vector<std::size_t> froms;
        // As the reader calls it: `from` growing, now right after the last
        // answer, now further on.
        for (std::size_t from = 0; from <= bytes.size();) {
          const std::size_t found = model.find(AnchorSearch::Way::bytewise, block.get(), from, bytes.size(), line_start);
          ASSERT_GE(found, from);
          ASSERT_LE(found, bytes.size());
          for (std::size_t at = from; at < found; ++at) {
            ASSERT_FALSE(must_look(bytes, at, line_start, *prefixes, rules))
                << "round " << round << ", from " << from << ": passed over " << at;
          }
          if (found < bytes.size()) {
            ASSERT_TRUE((rules.end_at_0x1A && bytes[found] == '\x1A') || line_start_at(bytes, found, line_start, rules))
                << found;
          }
          froms.push_back(from);
          answers.push_back(found);
          from = (random() % 4 == 0 ? from : found) + 1 + random() % 3 * (random() % 40);
        }
        for (const auto way : {AnchorSearch::Way::sse2, AnchorSearch::Way::avx2}) {
          if (!AnchorSearch::available(way)) continue;
          AnchorSearch search(plan);
          for (std::size_t k = 0; k < froms.size(); ++k) {
            ASSERT_EQ(search.find(way, block.get(), froms[k], bytes.size(), line_start), answers[k])
                << "way " << static_cast<int>(way) << ", round " << round << ", from " << froms[k];
          }
        }
      }
    }
  }
}

// Prefixes whose anchor opens a line at one offset; whose prefixes at one
// offset disagree on the bytes there, which the rounds then cannot test
// all at once.
const std::vector<std::string> kOpening = {"LOG OUT A", "  LOG OUT B"};
const std::vector<std::string> kDisagreeing = {"xyLOG OUT ", "zwLOG OUT ", "    LOG OUT "};
// A shared string longer than the plan keeps of it, its rare bytes past
// the part kept: 32 and 36 blanks before LOG OUT.
const std::vector<std::string> kLongShared = {
    "                                LOG OUT ",
    "x                                    LOG OUT ",
};

TEST(AnchorSearch, LongBlocksInEveryWay) {
  // Rounds far from both ends of a block, where most hold an anchor (and
  // the rounds go dense), and a block searched again after new_block().
  std::mt19937 random(7);
  for (const auto* prefixes : {&kSessionPrefixes, &kLogoutPrefixes, &kApart, &kOpening, &kDisagreeing, &kLongShared}) {
    for (const LineRules& rules : kRules) {
      const AnchorPlan plan = plan_of(*prefixes, rules);
      std::string bytes;
      while (bytes.size() < 20000) bytes += tricky_block(random, *prefixes);
      for (const auto way : {AnchorSearch::Way::sse2, AnchorSearch::Way::avx2}) {
        if (!AnchorSearch::available(way)) continue;
        AnchorSearch search(plan);
        AnchorSearch model(plan);
        for (int pass = 0; pass < 2; ++pass) {
          search.new_block();
          model.new_block();
          for (std::size_t from = 0; from < bytes.size();) {
            const std::size_t found = search.find(way, bytes.data(), from, bytes.size(), true);
            ASSERT_EQ(found, model.find(AnchorSearch::Way::bytewise, bytes.data(), from, bytes.size(), true))
                << "way " << static_cast<int>(way) << ", " << (*prefixes)[0] << ", from " << from;
            from = found + 1 + (pass == 1 ? random() % 3 * (random() % 90) : 0);
          }
        }
      }
    }
  }
}

TEST(AnchorSearch, CountsAnchorsAndLoneDroppedBytes) {
  const AnchorSearch search(plan_of(kSessionPrefixes));
  const std::string bytes = "LOG OUT \r\nL\rT\r\r\nLxxxxxT\r";
  const AnchorSearch::Counts counts = search.count(bytes.data(), bytes.size());
  EXPECT_EQ(counts.anchors, 2u);
  EXPECT_EQ(counts.lone_dropped, 2u) << "a CR before a CR is lone; one last in the block is not";
}

}  // namespace
