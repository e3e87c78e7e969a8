// x86-64: the rounds with SSE2, which every x86-64 processor has.
#include "textio/anchor_rounds.h"

#if defined(VELDOR_ANCHOR_ROUNDS_X86)
#include "textio/anchor_rounds_x86.h"

namespace textio::rounds {

namespace {

struct Sse2 {
  using V = __m128i;
  static constexpr std::size_t kWidth = 16;
  // Unaligned, since the rounds load at offsets such as q + 1.
  static V load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static V splat(char c) { return _mm_set1_epi8(c); }
  static V zero() { return _mm_setzero_si128(); }
  static V equal(V a, V b) { return _mm_cmpeq_epi8(a, b); }
  static V both(V a, V b) { return _mm_and_si128(a, b); }
  static V either(V a, V b) { return _mm_or_si128(a, b); }
  // The intrinsic inverts its first operand, so the bytes to leave out go first.
  static V but_not(V no, V yes) { return _mm_andnot_si128(no, yes); }
  // Bits 0 to 15, one per byte: mask64() shifts those of part 2 to 32 to 47.
  static std::uint32_t mask(V v) { return static_cast<std::uint32_t>(_mm_movemask_epi8(v)); }
  // Enough for comparison results, whose bytes are 0x00 or 0xFF: the mask holds only top bits.
  static bool none(V v) { return mask(v) == 0; }
};

}  // namespace

std::uint64_t sse2(const AnchorPlan& plan, const char* bytes, std::size_t& at, std::size_t stop, std::size_t to,
                   AnchorDensity& density) {
  return flag_rounds_for<Sse2>(plan, bytes, at, stop, to, density);
}

}  // namespace textio::rounds

#endif
