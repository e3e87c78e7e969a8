#include "textio/end_tally.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct TallyCase {
  const char* text;
  std::size_t lfs;
  std::size_t lone_crs;
};

// The rounds of 16 bytes and the bytes after them, against counts by
// hand: each text repeated so that its line ends fall on a round's last
// byte, on the first after it, and across the 255-round sums.
TEST(EndTallyTest, CountsLfsAndCrsThatNoLfFollows) {
  const TallyCase cases[] = {
      {"", 0, 0},
      {"\r", 0, 1},
      {"\n", 1, 0},
      {"\r\n", 1, 0},
      {"\n\r", 1, 1},
      {"\r\r\n", 1, 1},
      {"abc\r\ndef\rghi\n", 2, 1},
      {"\xFF\x80\r\x0A\r\x1A", 1, 1},
  };
  for (const TallyCase& c : cases) {
    for (const std::size_t times : {1, 15, 16, 17, 300, 5000}) {
      std::string text;
      for (std::size_t i = 0; i < times; ++i) text += c.text;
      const textio::EndTally tally = textio::tally_ends(text.data(), text.size());
      EXPECT_EQ(tally.lfs, c.lfs * times) << c.text << " x" << times;
      // Copies of a text that ends in a CR before one that begins with an
      // LF: that CR is followed by an LF.
      const std::string one = c.text;
      const bool joined = !one.empty() && one.back() == '\r' && one.front() == '\n';
      EXPECT_EQ(tally.lone_crs, c.lone_crs * times - (joined ? times - 1 : 0)) << c.text << " x" << times;
    }
  }
}

// Text of CR, LF and other bytes, at every start and length in a span
// of some rounds: the rounds of each way (SSE2, AVX2 where the processor
// has it) tally as one byte at a time does.
TEST(EndTallyTest, RoundsTallyAsBytewise) {
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  for (int text = 0; text < 40; ++text) {
    std::vector<char> bytes(text % 2 == 0 ? 200 : 9000);
    for (char& b : bytes) {
      const unsigned pick = next() % 8;
      b = pick < 2 ? '\r' : pick < 4 ? '\n' : static_cast<char>(next());
    }
    const std::size_t step = bytes.size() > 1000 ? 997 : 1;
    for (std::size_t from = 0; from < 40; ++from) {
      for (std::size_t size = 0; from + size <= bytes.size(); size += step) {
        const textio::EndTally plain = textio::tally_ends_bytewise(bytes.data() + from, size);
        std::vector<textio::EndTally> fast = {textio::tally_ends(bytes.data() + from, size),
                                              textio::tally_ends_sse2(bytes.data() + from, size)};
        if (textio::tally_ends_avx2_available()) fast.push_back(textio::tally_ends_avx2(bytes.data() + from, size));
        for (const textio::EndTally& way : fast) {
          ASSERT_EQ(way.lfs, plain.lfs) << "text " << text << " from " << from << " size " << size;
          ASSERT_EQ(way.lone_crs, plain.lone_crs) << "text " << text << " from " << from << " size " << size;
        }
      }
    }
  }
}

}  // namespace
