// The search that a scan for prefixed lines spends its time in: the next
// place in a block of text where a line may begin with one of a few
// prefixes, or where a 0x1A stands.  The search looks at bytes only: each
// prefix is known to it by its first byte and one more byte further in.
//
// Two ways, the same lines found.  The plain way takes every line that
// begins with a first byte: the C library's memchr finds each LF.  The AVX2
// way, where the processor has it, looks at 64 bytes at a time and also
// tests the byte further in, unless a CR that does not end a line stands
// near (the CR is dropped from the text, and the bytes after it move up).
#ifndef VELDOR_TEXTIO_LINE_START_SEARCH_H_
#define VELDOR_TEXTIO_LINE_START_SEARCH_H_

#include <cstddef>
#include <cstdint>

namespace textio {

// A line of interest begins with `first` and holds `then` at `offset`
// (1 to 31), CRs not counted; offset 0 for no second byte.
struct LineStart {
  char first;
  unsigned char offset;
  char then;
};

class LineStartSearch {
 public:
  static constexpr int kMaxStarts = 8;
  enum class Way { plain, avx2 };

  // At most kMaxStarts starts; neither LF nor 0x1A a first byte.  A line
  // that begins with CR (which is dropped) must be found too, so CR should
  // be one of the starts, with no second byte.
  LineStartSearch(const LineStart* starts, int count);

  // In the block bytes[0, to): the least i in [from, to) where bytes[i] is
  // 0x1A, or where a line begins (bytes[i - 1] is LF for i > 0,
  // `block_line_start` for i == 0) that may hold one of the starts: every
  // line that does is found, and some others (see above).  `to` when there
  // is none.  Reads nothing outside bytes[0, to).  Calls for one block come
  // with `from` growing; new_block() starts another.  Takes the fastest way
  // that the processor has.
  std::size_t find(const char* bytes, std::size_t from, std::size_t to, bool block_line_start) {
    const std::uint64_t hits = cached_hits(from);
    if (hits != 0) return hits_at_ + static_cast<std::size_t>(__builtin_ctzll(hits));
    return find(fastest_, bytes, from, to, block_line_start);
  }
  // The same, the way told; for the tests and the benchmark.
  std::size_t find(Way way, const char* bytes, std::size_t from, std::size_t to, bool block_line_start);
  static bool available(Way way);

  // Forgets the block last searched.  Call it before searching another,
  // or the same place once its bytes have changed (a buffer filled again).
  void new_block() { eot_cached_ = hits_cached_ = false; }

 private:
  // The AVX2 way's hits, from `from` on, in the 64 bytes it searched last
  // (0 when `from` is not among them).
  std::uint64_t cached_hits(std::size_t from) const {
    if (!hits_cached_ || from < hits_at_ || from - hits_at_ >= 64) return 0;
    return hits_ & (~std::uint64_t{0} << (from - hits_at_));
  }
  // From 1 on, up to `limit`: the block's end or its first 0x1A.
  std::size_t find_plain(const char* bytes, std::size_t from, std::size_t limit);
  std::size_t find_avx2(const char* bytes, std::size_t from, std::size_t limit, std::size_t to);

  Way fastest_;
  signed char start_of_[256];  // the start that begins with a byte, or -1
  LineStart starts_[kMaxStarts] = {};
  int count_ = 0;
  unsigned char reach_ = 0;  // the largest offset
  unsigned char nibbles_[16] = {};  // see line_start_search.cpp
  bool has_nibbles_ = false;
  // What the block last searched showed, valid until new_block(): its
  // first 0x1A at or after eot_from_; the AVX2 way's hits in the 64 bytes
  // from hits_at_.  Calls for one block come with `from` growing, and each
  // would otherwise search the same bytes again.
  bool eot_cached_ = false;
  bool hits_cached_ = false;
  std::size_t eot_from_ = 0;
  std::size_t eot_at_ = 0;
  std::size_t hits_at_ = 0;
  std::uint64_t hits_ = 0;
};

}  // namespace textio

#endif  // VELDOR_TEXTIO_LINE_START_SEARCH_H_
