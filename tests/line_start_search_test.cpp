#include "textio/line_start_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using textio::LineStart;
using textio::LineStartSearch;

const std::vector<LineStart> kStarts = {{'\x91', 10, 'T'}, {'\xE5', 12, 'T'}, {' ', 14, 'T'}, {'\r', 0, 0}};

const LineStart* start_of(char first) {
  for (const LineStart& start : kStarts) {
    if (start.first == first) return &start;
  }
  return nullptr;
}

bool line_starts_at(const std::string& bytes, std::size_t i, bool block_line_start) {
  return i == 0 ? block_line_start : bytes[i - 1] == '\n';
}

// The plain way's rule, one byte at a time: a line start with a first byte.
std::size_t bytewise(const std::string& bytes, std::size_t from, std::size_t to, bool block_line_start) {
  for (std::size_t i = from; i < to; ++i) {
    if (bytes[i] == '\x1A') return i;
    if (line_starts_at(bytes, i, block_line_start) && start_of(bytes[i]) != nullptr) return i;
  }
  return to;
}

// Whether the line at `i` may hold its start's second byte: the byte that
// stands `offset` bytes in once CRs are dropped, within the line and text.
bool may_hold(const std::string& bytes, std::size_t i) {
  const LineStart& start = *start_of(bytes[i]);
  if (start.offset == 0) return true;
  std::size_t logical = 0;
  for (std::size_t at = i; at < bytes.size(); ++at) {
    if (bytes[at] == '\r') continue;
    if (bytes[at] == '\n' || bytes[at] == '\x1A') return false;
    if (logical++ == start.offset) return bytes[at] == start.then;
  }
  return false;
}

TEST(LineStartSearch, EveryWayFindsEveryLineThatMayHoldAStart) {
  // First bytes at line starts and elsewhere, their second bytes, lone CRs,
  // line ends of both kinds and 0x1A now and then, at every offset from
  // the blocks of 32 and 64 bytes.
  const char alphabet[] = {'\n', '\r', ' ', '\x91', '\xE5', 'a', 'T', '\x82', '\n', 'x', ' ', '\n'};
  std::mt19937 random(1220);
  for (const auto way : {LineStartSearch::Way::plain, LineStartSearch::Way::avx2}) {
    if (!LineStartSearch::available(way)) continue;
    for (int round = 0; round < 400; ++round) {
      const std::size_t size = random() % 600;
      const bool lone_crs = round % 2 == 0;
      // Alone in a block of its exact size, so that the sanitizer sees any
      // byte read outside it.
      std::unique_ptr<char[]> block(new char[size + 1]);
      std::string bytes;
      for (std::size_t i = 0; i < size; ++i) {
        const unsigned pick = random() % 100;
        char c = pick < 50 ? 'a' : pick == 99 && round % 3 == 0 ? '\x1A' : alphabet[pick % sizeof alphabet];
        if (c == '\r' && !lone_crs) c = 'b';
        bytes += c;
        if (pick >= 90 && pick < 95) bytes += "\r\n";  // line ends as a log has them
        if (pick == 95) {
          // A line that holds a start's second byte, or almost.
          std::string line = random() % 2 ? "\n        LOG OUT " : "\n\x91O\x89\xF1LOG OUT ";
          if (random() % 3 == 0) line.insert(2 + random() % (line.size() - 2), 1, lone_crs ? '\r' : 'x');
          bytes += line;
        }
      }
      bytes.resize(size);
      std::memcpy(block.get(), bytes.data(), size);
      LineStartSearch search(kStarts.data(), static_cast<int>(kStarts.size()));
      // As a scan calls it: `from` growing within the block, now right
      // after the last answer, now further on.
      const bool line_start = random() % 2 == 0;
      for (std::size_t from = 0; from <= size;) {
        const std::size_t found = search.find(way, block.get(), from, size, line_start);
        const std::size_t plain = bytewise(bytes, from, size, line_start);
        const std::string where = "way " + std::to_string(static_cast<int>(way)) + ", round " + std::to_string(round) +
                                  ", from " + std::to_string(from);
        if (way == LineStartSearch::Way::plain) {
          ASSERT_EQ(found, plain) << where;
        } else {
          // What it passes over cannot hold a start; what it finds is one.
          ASSERT_GE(found, plain) << where;
          for (std::size_t i = plain; i < found; i = bytewise(bytes, i + 1, size, line_start)) {
            ASSERT_TRUE(bytes[i] != '\x1A' && !may_hold(bytes, i)) << where << ": passed over " << i;
          }
          ASSERT_EQ(bytewise(bytes, found, size, line_start), found) << where;
        }
        from = (random() % 4 == 0 ? from : found) + 1 + random() % 3 * (random() % 40);
      }
    }
  }
}

TEST(LineStartSearch, ManyStartsAndOne) {
  const std::string bytes = std::string(200, 'z') + "\nzz\nh" + std::string(200, 'z');
  const std::vector<LineStart> many = {{'a', 0, 0}, {'b', 0, 0}, {'c', 0, 0}, {'d', 0, 0},
                                       {'e', 0, 0}, {'f', 0, 0}, {'g', 0, 0}, {'h', 0, 0}};
  const std::vector<LineStart> one = {{'q', 0, 0}};
  for (const auto& [starts, expected] : {std::pair{many, std::size_t{204}}, std::pair{one, bytes.size()}}) {
    for (const auto way : {LineStartSearch::Way::plain, LineStartSearch::Way::avx2}) {
      if (!LineStartSearch::available(way)) continue;
      LineStartSearch search(starts.data(), static_cast<int>(starts.size()));
      EXPECT_EQ(search.find(way, bytes.data(), 0, bytes.size(), true), expected);
    }
  }
}

}  // namespace
