// The tally of a log's line ends with AVX2.  This file alone is compiled
// with -mavx2 (src/textio/CMakeLists.txt); tally_ends calls it only where
// the processor has AVX2.
#include "textio/end_tally.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace textio {

#if defined(__AVX2__)

namespace {

// The sum of a vector's 32 bytes.
std::size_t byte_sum(__m256i v) {
  const __m256i sums = _mm256_sad_epu8(v, _mm256_setzero_si256());
  const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  return static_cast<std::size_t>(_mm_cvtsi128_si64(half)) +
         static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(half, half)));
}

}  // namespace

bool tally_ends_avx2_available() { return __builtin_cpu_supports("avx2"); }

EndTally tally_ends_avx2(const char* bytes, std::size_t size) {
  // As tally_ends_sse2, 32 bytes a round: 255 rounds at most before the
  // counts in bytes are summed; a round reads the byte after its 32, so
  // the last 32 bytes or fewer go bytewise.
  constexpr std::size_t kRounds = 255;
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  EndTally tally;
  std::size_t at = 0;
  while (size - at > 32) {
    std::size_t rounds = (size - at - 1) / 32;
    if (rounds > kRounds) rounds = kRounds;
    __m256i lfs = _mm256_setzero_si256();
    __m256i lone_crs = _mm256_setzero_si256();
    for (std::size_t round = 0; round < rounds; ++round, at += 32) {
      const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at));
      const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at + 1));
      lfs = _mm256_sub_epi8(lfs, _mm256_cmpeq_epi8(here, lf));
      lone_crs = _mm256_sub_epi8(lone_crs, _mm256_andnot_si256(_mm256_cmpeq_epi8(next, lf), _mm256_cmpeq_epi8(here, cr)));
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

bool tally_ends_avx2_available() { return false; }

EndTally tally_ends_avx2(const char* bytes, std::size_t size) { return tally_ends_bytewise(bytes, size); }

#endif

}  // namespace textio
