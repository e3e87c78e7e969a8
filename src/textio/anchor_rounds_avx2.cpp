// x86-64: the rounds with AVX2.  This file alone is compiled with -mavx2
// (src/textio/CMakeLists.txt); the search calls it only where the
// processor has AVX2.
#include "textio/anchor_rounds.h"

#if defined(VELDOR_ANCHOR_ROUNDS_X86)
#if !defined(__AVX2__)
#error "anchor_rounds_avx2.cpp is built with -mavx2"
#endif
#include "textio/anchor_rounds_x86.h"

namespace textio::rounds {

namespace {

struct Avx2 {
  using V = __m256i;
  static constexpr std::size_t kWidth = 32;
  static V load(const char* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static V splat(char c) { return _mm256_set1_epi8(c); }
  static V zero() { return _mm256_setzero_si256(); }
  static V equal(V a, V b) { return _mm256_cmpeq_epi8(a, b); }
  static V both(V a, V b) { return _mm256_and_si256(a, b); }
  static V either(V a, V b) { return _mm256_or_si256(a, b); }
  static V but_not(V no, V yes) { return _mm256_andnot_si256(no, yes); }
  static std::uint32_t mask(V v) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(v)); }
  static bool none(V v) { return _mm256_testz_si256(v, v) != 0; }
};

}  // namespace

std::uint64_t avx2(const AnchorPlan& plan, const char* bytes, std::size_t& at, std::size_t stop, std::size_t to,
                   AnchorDensity& density) {
  return flag_rounds_for<Avx2>(plan, bytes, at, stop, to, density);
}

}  // namespace textio::rounds

#endif
