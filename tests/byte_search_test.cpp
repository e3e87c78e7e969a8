#include "textio/byte_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using textio::SearchWay;

std::size_t bytewise(const std::vector<char>& bytes, std::size_t pos, std::size_t stop, char a, char b) {
  while (pos < stop && bytes[pos] != a && bytes[pos] != b) ++pos;
  return pos;
}

// Each way of the search against the plain loop, on ranges of every length
// up to a few blocks, with hits at every place in a block, none, or many.
// Each range is also searched alone in a heap block of its own size, so
// that the sanitizers see any load beyond its ends.
TEST(FindEither, AgreesWithTheBytewiseSearchEachWay) {
  const char a = 'G';
  const char b = '\x1A';
  for (const SearchWay way : {SearchWay::plain, SearchWay::avx2}) {
    if (!textio::search_available(way)) continue;
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
      const std::size_t size = random() % 420;
      const unsigned odds = 1 + random() % 300;  // one hit in `odds` bytes
      std::vector<char> bytes(size);
      for (char& byte : bytes) {
        const unsigned pick = random() % odds;
        byte = pick == 0 ? a : pick == 1 ? b : static_cast<char>("gF\x1B\x19\x82\n\r "[random() % 8]);
      }
      const std::size_t pos = size == 0 ? 0 : random() % (size + 1);
      const std::size_t stop = pos + random() % (size - pos + 1);
      const std::string where = "round " + std::to_string(round) + ", [" + std::to_string(pos) + ", " + std::to_string(stop) + ")";
      ASSERT_EQ(textio::find_either(way, bytes.data(), pos, stop, a, b), bytewise(bytes, pos, stop, a, b)) << where;
      const std::vector<char> alone(bytes.begin() + static_cast<long>(pos), bytes.begin() + static_cast<long>(stop));
      ASSERT_EQ(textio::find_either(way, alone.data(), 0, alone.size(), a, b), bytewise(alone, 0, alone.size(), a, b)) << where;
    }
  }
}

}  // namespace
