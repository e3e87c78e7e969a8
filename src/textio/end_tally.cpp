#include "textio/end_tally.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace textio {

EndTally tally_ends_bytewise(const char* bytes, std::size_t size) {
  EndTally tally;
  for (std::size_t at = 0; at < size; ++at) {
    if (bytes[at] == '\n') ++tally.lfs;
    if (bytes[at] == '\r' && (at + 1 == size || bytes[at + 1] != '\n')) ++tally.lone_crs;
  }
  return tally;
}

#if defined(__SSE2__)

namespace {

// The sum of a vector's 16 bytes.
std::size_t byte_sum(__m128i v) {
  const __m128i sums = _mm_sad_epu8(v, _mm_setzero_si128());
  return static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
         static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}

}  // namespace

EndTally tally_ends_sse2(const char* bytes, std::size_t size) {
  // A round counts each of its bytes in a byte of the two counts (a
  // compare gives -1 where a byte counts): 255 rounds at most before they
  // are summed.  A round reads the byte after its 16 too, so the last 16
  // bytes or fewer go bytewise.
  constexpr std::size_t kRounds = 255;
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  EndTally tally;
  std::size_t at = 0;
  while (size - at > 16) {
    std::size_t rounds = (size - at - 1) / 16;
    if (rounds > kRounds) rounds = kRounds;
    __m128i lfs = _mm_setzero_si128();
    __m128i lone_crs = _mm_setzero_si128();
    for (std::size_t round = 0; round < rounds; ++round, at += 16) {
      const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + 1));
      lfs = _mm_sub_epi8(lfs, _mm_cmpeq_epi8(here, lf));
      lone_crs = _mm_sub_epi8(lone_crs, _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(here, cr)));
    }
    tally.lfs += byte_sum(lfs);
    tally.lone_crs += byte_sum(lone_crs);
  }
  const EndTally rest = tally_ends_bytewise(bytes + at, size - at);
  tally.lfs += rest.lfs;
  tally.lone_crs += rest.lone_crs;
  return tally;
}

#else

EndTally tally_ends_sse2(const char* bytes, std::size_t size) { return tally_ends_bytewise(bytes, size); }

#endif

EndTally tally_ends(const char* bytes, std::size_t size) {
  return tally_ends_avx2_available() ? tally_ends_avx2(bytes, size) : tally_ends_sse2(bytes, size);
}

}  // namespace textio
