#include "textio/byte_search.h"

#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define VELDOR_HAVE_AVX2_SEARCH 1
#define VELDOR_AVX2 __attribute__((target("avx2")))
#endif

namespace textio {

namespace {

// Two passes of the C library's memchr, which has a fast form for every
// processor: the second stops where the first found its byte.
std::size_t find_either_plain(const char* buffer, std::size_t pos, std::size_t stop, char a, char b) {
  if (pos == stop) return stop;  // memchr wants a real buffer, even for no bytes
  const void* found_a = std::memchr(buffer + pos, a, stop - pos);
  const std::size_t end = found_a == nullptr ? stop : static_cast<std::size_t>(static_cast<const char*>(found_a) - buffer);
  const void* found_b = std::memchr(buffer + pos, b, end - pos);
  return found_b == nullptr ? end : static_cast<std::size_t>(static_cast<const char*>(found_b) - buffer);
}

#if defined(VELDOR_HAVE_AVX2_SEARCH)
// The bytes of buffer[at, at + 32) that are `a` or `b`.
VELDOR_AVX2 __m256i hits_avx2(const char* buffer, std::size_t at, __m256i a, __m256i b) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(buffer + at));
  return _mm256_or_si256(_mm256_cmpeq_epi8(v, a), _mm256_cmpeq_epi8(v, b));
}

VELDOR_AVX2 unsigned hit_mask_avx2(const char* buffer, std::size_t at, __m256i a, __m256i b) {
  return static_cast<unsigned>(_mm256_movemask_epi8(hits_avx2(buffer, at, a, b)));
}

// One pass for both bytes: 128 bytes are tested at once, and the block that
// holds a hit again 32 at a time.
VELDOR_AVX2 std::size_t find_either_avx2(const char* buffer, std::size_t pos, std::size_t stop, char a, char b) {
  const std::size_t first = pos;
  const __m256i want_a = _mm256_set1_epi8(a);
  const __m256i want_b = _mm256_set1_epi8(b);
  for (; stop - pos >= 128; pos += 128) {
    const __m256i low = _mm256_or_si256(hits_avx2(buffer, pos, want_a, want_b), hits_avx2(buffer, pos + 32, want_a, want_b));
    const __m256i high = _mm256_or_si256(hits_avx2(buffer, pos + 64, want_a, want_b), hits_avx2(buffer, pos + 96, want_a, want_b));
    const __m256i any = _mm256_or_si256(low, high);
    if (!_mm256_testz_si256(any, any)) break;
  }
  for (; stop - pos >= 32; pos += 32) {
    const unsigned found = hit_mask_avx2(buffer, pos, want_a, want_b);
    if (found != 0) return pos + static_cast<std::size_t>(__builtin_ctz(found));
  }
  // The last bytes: one more load that ends at stop, over bytes already
  // searched, when the range is long enough for it.
  if (pos < stop && stop - first >= 32) {
    const unsigned found = hit_mask_avx2(buffer, stop - 32, want_a, want_b);
    return found == 0 ? stop : stop - 32 + static_cast<std::size_t>(__builtin_ctz(found));
  }
  while (pos < stop && buffer[pos] != a && buffer[pos] != b) ++pos;
  return pos;
}
#endif

}  // namespace

bool search_available(SearchWay way) {
  switch (way) {
    case SearchWay::plain:
      return true;
    case SearchWay::avx2:
#if defined(VELDOR_HAVE_AVX2_SEARCH)
      return __builtin_cpu_supports("avx2");
#else
      return false;
#endif
  }
  return false;
}

std::size_t find_either(SearchWay way, const char* buffer, std::size_t pos, std::size_t stop, char a, char b) {
#if defined(VELDOR_HAVE_AVX2_SEARCH)
  if (way == SearchWay::avx2) return find_either_avx2(buffer, pos, stop, a, b);
#else
  (void)way;
#endif
  return find_either_plain(buffer, pos, stop, a, b);
}

std::size_t find_either(const char* buffer, std::size_t pos, std::size_t stop, char a, char b) {
  const SearchWay way = search_available(SearchWay::avx2) ? SearchWay::avx2 : SearchWay::plain;
  return find_either(way, buffer, pos, stop, a, b);
}

}  // namespace textio
