#include "textio/line_start_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace {

using textio::LineStartSearch;

// The search's rule read plainly, one byte at a time.
std::size_t bytewise(const std::string& bytes, std::size_t from, std::size_t to, bool from_line_start,
                     const std::string& starts) {
  for (std::size_t i = from; i < to; ++i) {
    if (bytes[i] == '\x1A') return i;
    const bool line_start = i == from ? from_line_start : bytes[i - 1] == '\n';
    if (line_start && starts.find(bytes[i]) != std::string::npos) return i;
  }
  return to;
}

TEST(LineStartSearch, EveryWayAgreesWithTheBytewiseRule) {
  // Start bytes at line starts and elsewhere, line ends of both kinds,
  // 0x1A now and then, at every offset from the blocks of 32 and 64 bytes.
  const std::string starts = "\x91\xE5 \r";
  const char alphabet[] = {'\n', '\r', ' ', '\x91', '\xE5', 'a', 'L', '\x82', '\n', 'x'};
  std::mt19937 random(1220);
  for (const auto way : {LineStartSearch::Way::plain, LineStartSearch::Way::avx2}) {
    if (!LineStartSearch::available(way)) continue;
    for (int round = 0; round < 300; ++round) {
      const std::size_t size = random() % 420;
      // Alone in a block of its exact size, so that the sanitizer sees any
      // byte read outside it.
      std::unique_ptr<char[]> block(new char[size + 1]);
      std::string bytes;
      for (std::size_t i = 0; i < size; ++i) {
        const unsigned pick = random() % 100;
        bytes += pick < 60 ? 'a' : pick == 99 && round % 3 == 0 ? '\x1A' : alphabet[pick % sizeof alphabet];
      }
      std::memcpy(block.get(), bytes.data(), size);
      LineStartSearch search(starts.data(), static_cast<int>(starts.size()));
      for (std::size_t from = 0; from <= size; from += 1 + random() % 5) {
        const bool line_start = random() % 2 == 0;
        search.new_block();
        ASSERT_EQ(search.find(way, block.get(), from, size, line_start), bytewise(bytes, from, size, line_start, starts))
            << "way " << static_cast<int>(way) << ", round " << round << ", from " << from;
      }
    }
  }
}

TEST(LineStartSearch, ManyStartBytesAndNone) {
  for (const std::string& starts : {std::string("abcdefgh"), std::string("q")}) {
    LineStartSearch search(starts.data(), static_cast<int>(starts.size()));
    const std::string bytes = std::string(100, 'z') + "\nzz\nh" + std::string(100, 'z');
    const std::size_t expected = starts == "q" ? bytes.size() : 104;
    for (const auto way : {LineStartSearch::Way::plain, LineStartSearch::Way::avx2}) {
      if (!LineStartSearch::available(way)) continue;
      search.new_block();
      EXPECT_EQ(search.find(way, bytes.data(), 0, bytes.size(), true), expected) << starts;
    }
  }
}

}  // namespace
