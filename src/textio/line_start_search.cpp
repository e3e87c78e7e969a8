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
VELDOR_AVX2 inline __m256i load(const char* at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)); }
VELDOR_AVX2 inline __m256i equal(__m256i v, char c) { return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(c)); }
VELDOR_AVX2 inline std::uint32_t mask(__m256i v) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(v)); }

// Where in the 32 bytes at `at` a byte is one of the first bytes.  N > 0:
// one comparison for each.  N == 0: the first bytes differ in their low
// four bits, and a byte is one of them when `nibbles` holds the byte
// itself at its low four bits.
template <int N>
VELDOR_AVX2 inline __m256i first32(__m256i here, const LineStart* starts, __m256i nibbles) {
  if constexpr (N == 0) {
    return _mm256_cmpeq_epi8(_mm256_shuffle_epi8(nibbles, _mm256_and_si256(here, _mm256_set1_epi8(0x0F))), here);
  } else {
    __m256i first = equal(here, starts[0].first);
    for (int k = 1; k < N; ++k) first = _mm256_or_si256(first, equal(here, starts[k].first));
    return first;
  }
}

// Where in the 32 bytes at `p` (p - 1 readable) a line begins with one of
// the first bytes.
template <int N>
VELDOR_AVX2 inline __m256i rough32(const char* p, const LineStart* starts, __m256i nibbles) {
  return _mm256_and_si256(first32<N>(load(p), starts, nibbles), equal(load(p - 1), '\n'));
}

VELDOR_AVX2 inline std::uint64_t mask64(__m256i low, __m256i high) {
  return mask(low) | static_cast<std::uint64_t>(mask(high)) << 32;
}

// What the rounds of a search compare with, made once for all of them.
struct Round {
  const LineStart* starts;
  int count;
  const signed char* start_of;
  std::size_t reach;
  __m256i nibbles;
  __m256i first[LineStartSearch::kMaxStarts];
  __m256i then[LineStartSearch::kMaxStarts];
};

// The same, each first byte only where its second byte stands at its
// offset.  Right only where no CR that does not end a line stands near.
VELDOR_AVX2 inline std::uint32_t fine32(const char* at, const Round& round) {
  const __m256i here = load(at);
  __m256i first = _mm256_setzero_si256();
  for (int k = 0; k < round.count; ++k) {
    __m256i start = _mm256_cmpeq_epi8(here, round.first[k]);
    const unsigned offset = round.starts[k].offset;
    if (offset != 0) start = _mm256_and_si256(start, _mm256_cmpeq_epi8(load(at + offset), round.then[k]));
    first = _mm256_or_si256(first, start);
  }
  return mask(_mm256_and_si256(first, equal(load(at - 1), '\n')));
}

// Whether a CR that no LF follows stands among the 32 bytes at `at`.
VELDOR_AVX2 inline bool lone_cr32(const char* at) {
  const __m256i lone = _mm256_andnot_si256(equal(load(at + 1), '\n'), equal(load(at), '\r'));
  return !_mm256_testz_si256(lone, lone);
}

// The hits of `rough` (the 64 bytes at `p`) that may hold their second
// byte.  A line that ends before it cannot; where a CR stands before it,
// the bytes after the CR move up, and the hit stays.  32 bytes after each
// hit are readable.
VELDOR_AVX2 inline std::uint64_t refine_each(const char* p, std::uint64_t rough, const signed char* start_of,
                                             const LineStart* starts) {
  std::uint64_t kept = rough;
  for (std::uint64_t rest = rough; rest != 0; rest &= rest - 1) {
    const int bit = __builtin_ctzll(rest);
    const char* line = p + bit;
    const LineStart& start = starts[start_of[static_cast<unsigned char>(*line)]];
    if (start.offset == 0) continue;  // CR, whose line may begin with anything
    const __m256i here = load(line);
    const std::uint32_t window = (2u << start.offset) - 1;
    const std::uint32_t ends = mask(equal(here, '\n')) & window;
    const std::uint32_t crs = mask(equal(here, '\r')) & window;
    if (ends != 0 || (crs == 0 && line[start.offset] != start.then)) kept &= ~(std::uint64_t{1} << bit);
  }
  return kept;
}

// The hits of the round of 64 bytes at `at`, whose line starts with a
// first byte are `rough` (not 0), that may hold a start.  All of them where
// the tests would read past the block at `to`; else, with a hit or two,
// each tested alone; with more, the second bytes of all 64 at once, unless
// a lone CR stands in the round or the reach after it.
VELDOR_AVX2 inline std::uint64_t sift(const char* bytes, std::size_t at, std::size_t to, std::uint64_t rough,
                                      const Round& round) {
  if (to - at < 64 + 32 + round.reach + 1) return rough;
  const char* p = bytes + at;
  const std::uint64_t rest = rough & (rough - 1);
  if ((rest & (rest - 1)) == 0) return refine_each(p, rough, round.start_of, round.starts);
  if (lone_cr32(p) || lone_cr32(p + 32) || lone_cr32(p + 64)) return rough;
  return fine32(p, round) | static_cast<std::uint64_t>(fine32(p + 32, round)) << 32;
}

// In bytes[at, limit), from `at` (at >= 1) on: the hits of the first round
// of 64 bytes that has any, sifted, with `at` where that round begins.  The
// block holds no 0x1A before `limit`, and ends at `to`.  Stops where fewer
// than 64 bytes are left: `at` is then where the rest begins, with no hits.
template <int N>
VELDOR_AVX2 std::uint64_t hits64(const char* bytes, std::size_t& at, std::size_t limit, std::size_t to,
                                 const Round& round) {
  for (; limit - at >= 64; at += 64) {
    const char* p = bytes + at;
    const std::uint64_t rough =
        mask64(rough32<N>(p, round.starts, round.nibbles), rough32<N>(p + 32, round.starts, round.nibbles));
    if (rough == 0) continue;
    const std::uint64_t hits = sift(bytes, at, to, rough, round);
    if (hits != 0) return hits;
  }
  return 0;
}

VELDOR_AVX2 std::uint64_t hits64_for(bool nibbles, const char* bytes, std::size_t& at, std::size_t limit,
                                     std::size_t to, const Round& round) {
  if (nibbles) return hits64<0>(bytes, at, limit, to, round);
  switch (round.count) {
    case 1: return hits64<1>(bytes, at, limit, to, round);
    case 2: return hits64<2>(bytes, at, limit, to, round);
    case 3: return hits64<3>(bytes, at, limit, to, round);
    case 4: return hits64<4>(bytes, at, limit, to, round);
    case 5: return hits64<5>(bytes, at, limit, to, round);
    case 6: return hits64<6>(bytes, at, limit, to, round);
    default: return hits64<LineStartSearch::kMaxStarts>(bytes, at, limit, to, round);
  }
}
#endif

}  // namespace

LineStartSearch::LineStartSearch(const LineStart* starts, int count)
    : fastest_(available(Way::avx2) ? Way::avx2 : Way::plain) {
  std::memset(start_of_, -1, sizeof start_of_);
  for (int k = 0; k < count && count_ < kMaxStarts; ++k) {
    start_of_[static_cast<unsigned char>(starts[k].first)] = static_cast<signed char>(count_);
    starts_[count_++] = starts[k];
    if (starts[k].offset > reach_) reach_ = starts[k].offset;
  }
  // The nibble table, where the first bytes differ in their low four bits:
  // each slot holds the first byte that has those bits, or a byte that has
  // other ones.
  bool taken[16] = {};
  has_nibbles_ = true;
  for (int k = 0; k < count_; ++k) {
    const auto byte = static_cast<unsigned char>(starts_[k].first);
    has_nibbles_ = has_nibbles_ && !taken[byte & 0x0F];
    taken[byte & 0x0F] = true;
    nibbles_[byte & 0x0F] = byte;
  }
  for (int slot = 0; slot < 16; ++slot) {
    if (!taken[slot]) nibbles_[slot] = static_cast<unsigned char>(slot ^ 1);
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

std::size_t LineStartSearch::find(Way way, const char* bytes, std::size_t from, std::size_t to, bool block_line_start) {
  if (from >= to) return to;
  if (from == 0) {
    const auto first = static_cast<unsigned char>(bytes[0]);
    if (first == kEndOfText || (block_line_start && start_of_[first] >= 0)) return 0;
    from = 1;
  }
  // The text ends at its first 0x1A: the search stops there.
  if (!eot_cached_ || from < eot_from_ || eot_at_ < from) {
    const void* found = std::memchr(bytes + from, kEndOfText, to - from);
    eot_cached_ = true;
    eot_from_ = from;
    eot_at_ = found ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes) : to;
  }
  return way == Way::avx2 ? find_avx2(bytes, from, eot_at_, to) : find_plain(bytes, from, eot_at_);
}

#if defined(VELDOR_HAVE_AVX2)
VELDOR_AVX2 std::size_t LineStartSearch::find_avx2(const char* bytes, std::size_t from, std::size_t limit,
                                                   std::size_t to) {
  std::size_t at = from;
  if (hits_cached_ && from >= hits_at_ && from - hits_at_ < 64) {
    // The 64 bytes searched last: their hits from `from` on, else the
    // bytes after them.
    const std::uint64_t hits = cached_hits(from);
    if (hits != 0) return hits_at_ + static_cast<std::size_t>(__builtin_ctzll(hits));
    at = hits_at_ + 64;
  }
  Round round;
  round.starts = starts_;
  round.count = count_;
  round.start_of = start_of_;
  round.reach = reach_;
  round.nibbles = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(nibbles_)));
  for (int k = 0; k < count_; ++k) {
    round.first[k] = _mm256_set1_epi8(starts_[k].first);
    round.then[k] = _mm256_set1_epi8(starts_[k].then);
  }
  const std::uint64_t hits = at < limit ? hits64_for(has_nibbles_, bytes, at, limit, to, round) : 0;
  if (hits != 0) {
    hits_cached_ = true;
    hits_at_ = at;
    hits_ = hits;
    return at + static_cast<std::size_t>(__builtin_ctzll(hits));
  }
  // Fewer than 64 bytes left, one at a time.
  for (; at < limit; ++at) {
    if (bytes[at - 1] == '\n' && start_of_[static_cast<unsigned char>(bytes[at])] >= 0) return at;
  }
  return limit;
}
#else
std::size_t LineStartSearch::find_avx2(const char* bytes, std::size_t from, std::size_t limit, std::size_t) {
  return find_plain(bytes, from, limit);
}
#endif

// Line by line: memchr finds each LF, and the byte after it is looked up.
// From 1 on, up to the 0x1A or the block's end at `limit`: a line begins at
// `i` when bytes[i - 1] is LF.
std::size_t LineStartSearch::find_plain(const char* bytes, std::size_t from, std::size_t limit) {
  std::size_t i = from;
  if (i < limit && bytes[i - 1] == '\n' && start_of_[static_cast<unsigned char>(bytes[i])] >= 0) return i;
  for (;;) {
    if (i >= limit) return limit;
    const void* lf = std::memchr(bytes + i, '\n', limit - i);
    if (lf == nullptr) return limit;
    i = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes) + 1;
    if (i < limit && start_of_[static_cast<unsigned char>(bytes[i])] >= 0) return i;
  }
}

}  // namespace textio
