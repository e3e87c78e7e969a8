#include "textio/line_start_search.h"

#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define VELDOR_HAVE_AVX2 1
#define VELDOR_AVX2 __attribute__((target("avx2")))
#endif

namespace textio {

namespace {

constexpr char kEndOfText = 0x1A;

#if defined(VELDOR_HAVE_AVX2)
// The bytes of the 32 at `at` where a line begins with one of the start
// bytes (the byte before is LF), or where a 0x1A stands.  `at` - 1 must be
// readable.
template <int N>
VELDOR_AVX2 inline unsigned hits(const char* at, const __m256i* starts, __m256i lf, __m256i eot) {
  const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at - 1));
  __m256i first = _mm256_cmpeq_epi8(here, starts[0]);
  for (int k = 1; k < N; ++k) first = _mm256_or_si256(first, _mm256_cmpeq_epi8(here, starts[k]));
  const __m256i found = _mm256_or_si256(_mm256_and_si256(first, _mm256_cmpeq_epi8(before, lf)), _mm256_cmpeq_epi8(here, eot));
  return static_cast<unsigned>(_mm256_movemask_epi8(found));
}

// From `i` on, where bytes[i - 1] is readable: 64 bytes a round, then 32,
// then the last few one at a time.
template <int N>
VELDOR_AVX2 std::size_t find_avx2(const char* bytes, std::size_t i, std::size_t to, const unsigned char* start_bytes,
                                  const bool* is_start) {
  __m256i starts[N];
  for (int k = 0; k < N; ++k) starts[k] = _mm256_set1_epi8(static_cast<char>(start_bytes[k]));
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i eot = _mm256_set1_epi8(kEndOfText);
  for (; to - i >= 64; i += 64) {
    const unsigned low = hits<N>(bytes + i, starts, lf, eot);
    const unsigned high = hits<N>(bytes + i + 32, starts, lf, eot);
    if ((low | high) != 0) {
      return low != 0 ? i + static_cast<std::size_t>(__builtin_ctz(low))
                      : i + 32 + static_cast<std::size_t>(__builtin_ctz(high));
    }
  }
  if (to - i >= 32) {
    const unsigned found = hits<N>(bytes + i, starts, lf, eot);
    if (found != 0) return i + static_cast<std::size_t>(__builtin_ctz(found));
    i += 32;
  }
  for (; i < to; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == kEndOfText || (bytes[i - 1] == '\n' && is_start[byte])) return i;
  }
  return to;
}
#endif

}  // namespace

LineStartSearch::LineStartSearch(const char* starts, int count) {
  for (int k = 0; k < count && count_ < kMaxStartBytes; ++k) {
    const auto byte = static_cast<unsigned char>(starts[k]);
    if (is_start_[byte]) continue;
    is_start_[byte] = true;
    starts_[count_++] = byte;
  }
}

bool LineStartSearch::available(Way way) {
  switch (way) {
    case Way::plain:
      return true;
    case Way::avx2:
#if defined(VELDOR_HAVE_AVX2)
      return __builtin_cpu_supports("avx2");
#else
      return false;
#endif
  }
  return false;
}

std::size_t LineStartSearch::find(const char* bytes, std::size_t from, std::size_t to, bool from_line_start) {
  static const bool avx2 = available(Way::avx2);
  return find(avx2 ? Way::avx2 : Way::plain, bytes, from, to, from_line_start);
}

std::size_t LineStartSearch::find(Way way, const char* bytes, std::size_t from, std::size_t to, bool from_line_start) {
  if (from >= to) return to;
#if defined(VELDOR_HAVE_AVX2)
  if (way == Way::avx2 && count_ > 0) {
    const auto first = static_cast<unsigned char>(bytes[from]);
    if (first == kEndOfText || (from_line_start && is_start_[first])) return from;
    switch (count_) {
      case 1: return find_avx2<1>(bytes, from + 1, to, starts_, is_start_);
      case 2: return find_avx2<2>(bytes, from + 1, to, starts_, is_start_);
      case 3: return find_avx2<3>(bytes, from + 1, to, starts_, is_start_);
      case 4: return find_avx2<4>(bytes, from + 1, to, starts_, is_start_);
      case 5: return find_avx2<5>(bytes, from + 1, to, starts_, is_start_);
      case 6: return find_avx2<6>(bytes, from + 1, to, starts_, is_start_);
      default: return find_avx2<kMaxStartBytes>(bytes, from + 1, to, starts_, is_start_);
    }
  }
#else
  (void)way;
#endif
  return find_plain(bytes, from, to, from_line_start);
}

std::size_t LineStartSearch::end_of_text(const char* bytes, std::size_t from, std::size_t to) {
  if (bytes != eot_block_ || to != eot_to_ || from < eot_from_) {
    const void* found = std::memchr(bytes + from, kEndOfText, to - from);
    eot_block_ = bytes;
    eot_to_ = to;
    eot_from_ = from;
    eot_at_ = found ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes) : to;
  }
  return eot_at_;
}

// Line by line: memchr finds each LF, and the byte after it is looked up.
std::size_t LineStartSearch::find_plain(const char* bytes, std::size_t from, std::size_t to, bool from_line_start) {
  const std::size_t limit = end_of_text(bytes, from, to);
  std::size_t i = from;
  bool line_start = from_line_start;
  for (;;) {
    if (i >= limit) return limit;
    if (line_start && is_start_[static_cast<unsigned char>(bytes[i])]) return i;
    const void* lf = std::memchr(bytes + i, '\n', limit - i);
    if (lf == nullptr) return limit;
    i = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes) + 1;
    line_start = true;
  }
}

}  // namespace textio
