// The search that a scan for prefixed lines spends its time in: the next
// place in a block of text where a line begins with one of a few bytes, or
// where a 0x1A stands.  Two ways give the same answers: the C library's
// memchr, line by line, on every processor; and AVX2, 64 bytes at a time,
// where the processor has it.  The search looks at bytes only; it knows
// nothing of what the lines hold.
#ifndef VELDOR_TEXTIO_LINE_START_SEARCH_H_
#define VELDOR_TEXTIO_LINE_START_SEARCH_H_

#include <cstddef>

namespace textio {

class LineStartSearch {
 public:
  static constexpr int kMaxStartBytes = 8;
  enum class Way { plain, avx2 };

  // `starts`: the `count` bytes that a line of interest may begin with (at
  // most kMaxStartBytes; neither LF nor 0x1A among them).
  LineStartSearch(const char* starts, int count);

  // The least i in [from, to) where bytes[i] is 0x1A, or where bytes[i] is
  // one of the start bytes and a line begins: bytes[i - 1] is LF for
  // i > from, or `from_line_start` for i == from.  `to` when there is none.
  // Reads nothing outside bytes[from, to).  Takes the fastest way that the
  // processor has.
  std::size_t find(const char* bytes, std::size_t from, std::size_t to, bool from_line_start);
  // The same, the way told; for the tests and the benchmark.
  std::size_t find(Way way, const char* bytes, std::size_t from, std::size_t to, bool from_line_start);
  static bool available(Way way);

  // Forgets the block last searched.  Call it when the bytes where that
  // block stood have changed (a buffer filled again).
  void new_block() { eot_block_ = nullptr; }

 private:
  std::size_t find_plain(const char* bytes, std::size_t from, std::size_t to, bool from_line_start);
  std::size_t end_of_text(const char* bytes, std::size_t from, std::size_t to);

  bool is_start_[256] = {};
  unsigned char starts_[kMaxStartBytes] = {};
  int count_ = 0;
  // The plain way's 0x1A of the block last searched: calls for one block
  // come with `from` growing, and each would otherwise search the rest of
  // the block again.  Valid until new_block().
  const char* eot_block_ = nullptr;
  std::size_t eot_to_ = 0;
  std::size_t eot_from_ = 0;
  std::size_t eot_at_ = 0;
};

}  // namespace textio

#endif  // VELDOR_TEXTIO_LINE_START_SEARCH_H_
