// x86-64 only.  The rounds of anchor_rounds.h over one vector width, for
// anchor_rounds_sse2.cpp (16 bytes, the x86-64 baseline) and
// anchor_rounds_avx2.cpp (32 bytes, compiled with -mavx2).  Each includes
// this file once; everything here has internal linkage, so that the two
// instruction sets never meet in one function.
#ifndef VELDOR_TEXTIO_ANCHOR_ROUNDS_X86_H_
#define VELDOR_TEXTIO_ANCHOR_ROUNDS_X86_H_

#include <immintrin.h>

#include <cstddef>
#include <bit>
#include <cstdint>

#include "textio/anchor_search.h"

namespace textio::rounds {
namespace {

// A vector of bytes V with the operations the rounds take, as in
//   struct Sse2 { using V = __m128i; static constexpr std::size_t kWidth = 16; ... };

// Whether an anchor (its bytes `first` and, `distance` on, `second`)
// begins at each byte of the vector at `p`, whose bytes `here` holds.
template <class S>
inline typename S::V anchor_at(typename S::V here, const char* p, typename S::V first, typename S::V second,
                               std::size_t distance) {
  return S::both(S::equal(here, first), S::equal(S::load(p + distance), second));
}

// Where a line may begin at the anchor's `k`-th offset before each byte of
// the 64 at `p`: the line end right before it and, where the plan tests
// them, the prefix's first byte and the one right before the anchor.
template <class S>
inline std::uint64_t line_starts_before(const Anchor& anchor, int k, const char* p, typename S::V line_end) {
  const std::size_t offset = anchor.offsets[k];
  const typename S::V lead = S::splat(anchor.lead[k]);
  const typename S::V before = S::splat(anchor.before[k]);
  std::uint64_t starts = 0;
#pragma GCC unroll 4
  for (std::size_t part = 0; part < 64; part += S::kWidth) {
    const char* const q = p + part;
    typename S::V start = S::equal(S::load(q - offset - 1), line_end);
    if (anchor.tested[k]) {
      start = S::both(start, S::both(S::equal(S::load(q - offset), lead), S::equal(S::load(q - 1), before)));
    }
    starts |= std::uint64_t{S::mask(start)} << part;
  }
  return starts;
}

// Of the lone dropped bytes `lone` among the 64 at `p` (p - 32 readable),
// those that may stand in a prefix: bytes that a prefix may hold around
// them stand right before and after each (see around_dropped), and a line
// starts in the 32 bytes up to each, right after a line end, and opens
// with a byte that opens a prefix or with a dropped byte.
template <class S>
inline std::uint64_t lone_in_lines(const AnchorPlan& plan, const char* p, std::uint64_t lone, typename S::V line_end,
                                   typename S::V dropped) {
  std::uint64_t kept = 0;
  for (std::uint64_t rest = lone; rest != 0; rest &= rest - 1) {
    const int at = std::countr_zero(rest);
    // Inside a prefix, prefix bytes stand around it.
    if ((plan.around_dropped[static_cast<unsigned char>(p[at - 1])] & kBeforeDropped) == 0 ||
        (plan.around_dropped[static_cast<unsigned char>(p[at + 1])] & kAfterDropped) == 0) {
      continue;
    }
    const char* const window = p + at - 32;  // its bytes: the line ends; window + 1 on: the line starts
    // Most often no line ends in the window at all.
    bool ends = false;
#pragma GCC unroll 2
    for (std::size_t part = 0; part < 32; part += S::kWidth) ends |= !S::none(S::equal(S::load(window + part), line_end));
    if (!ends) continue;
    std::uint32_t starts = 0;
#pragma GCC unroll 2
    for (std::size_t part = 0; part < 32; part += S::kWidth) {
      const typename S::V opening = S::load(window + 1 + part);
      typename S::V opens = S::equal(opening, dropped);
      for (int k = 0; k < plan.first_count; ++k) opens = S::either(opens, S::equal(opening, S::splat(plan.firsts[k])));
      starts |= S::mask(S::both(S::equal(S::load(window + part), line_end), opens)) << part;
    }
    if (starts != 0) kept |= std::uint64_t{1} << at;
  }
  return kept;
}

// Of the anchors of a group among the 64 bytes at `p`, those that the
// shared string's last byte follows and whose line may begin at one of the
// group's offsets before them, all at once: for text made of the prefixes'
// words, where a round holds many.
template <class S>
__attribute__((noinline)) std::uint64_t many_at_line_starts(const Anchor& anchor, const char* p, std::uint64_t anchors,
                                                        typename S::V line_end) {
  const typename S::V last = S::splat(anchor.last);
  std::uint64_t lasts = 0;
#pragma GCC unroll 4
  for (std::size_t part = 0; part < 64; part += S::kWidth) {
    lasts |= std::uint64_t{S::mask(S::equal(S::load(p + part + anchor.last_distance), last))} << part;
  }
  anchors &= lasts;
  if (anchors == 0) return 0;
  std::uint64_t starts = 0;
  for (int k = 0; k < anchor.offset_count; ++k) starts |= line_starts_before<S>(anchor, k, p, line_end);
  return anchors & starts;
}

// The line-start tests of an anchor, splatted, for at most kStartTests
// offsets: each with its first byte and the one right before the anchor
// (at offset 0, the anchor's first byte and the line end, which hold at
// every line start); for an anchor that tested_at_once(): with no more
// offsets, and none whose prefixes disagree on those bytes.
inline constexpr int kStartTests = 4;

template <class S>
struct Starts {
  std::size_t offset[kStartTests];
  typename S::V lead[kStartTests];
  typename S::V before[kStartTests];
  typename S::V last;
  std::size_t last_distance;
};

inline bool tested_at_once(const Anchor& anchor) {
  if (anchor.offset_count > kStartTests) return false;
  for (int k = 0; k < anchor.offset_count; ++k) {
    if (!anchor.tested[k] && anchor.offsets[k] != 0) return false;
  }
  return true;
}

template <class S>
Starts<S> starts_of(const Anchor& anchor, char line_end) {
  Starts<S> starts;
  for (int k = 0; k < anchor.offset_count; ++k) {
    starts.offset[k] = anchor.offsets[k];
    starts.lead[k] = S::splat(anchor.tested[k] ? anchor.lead[k] : anchor.first);
    starts.before[k] = S::splat(anchor.tested[k] ? anchor.before[k] : line_end);
  }
  starts.last = S::splat(anchor.last);
  starts.last_distance = anchor.last_distance;
  return starts;
}

// Of the S::kWidth bytes at `q`, those where an anchor may stand in a line
// at one of the first kTests offsets: the shared string's last byte
// follows it, and at the offset before it the line end, the first byte
// and, right before it, the byte that the tests give.  Reads from
// q - offset[0] - 1 to q + last_distance + S::kWidth - 1.
template <class S, int kTests>
inline typename S::V starts_at(const Starts<S>& t, const char* q, typename S::V line_end) {
  using V = typename S::V;
  const V prior = S::load(q - 1);
  V start = S::zero();
#pragma GCC unroll 4
  for (int k = 0; k < kTests; ++k) {
    const char* const line = q - t.offset[k];
    const V opens = S::both(S::equal(S::load(line - 1), line_end), S::equal(S::load(line), t.lead[k]));
    start = S::either(start, S::both(opens, S::equal(prior, t.before[k])));
  }
  return S::both(start, S::equal(S::load(q + t.last_distance), t.last));
}

// Whether more than four bits of `bits` are set: the processor's count
// where it has one (the AVX2 rounds are built with it), else four bits
// cleared.
inline bool more_than_four(std::uint64_t bits) {
#if defined(__POPCNT__)
  return std::popcount(bits) > 4;
#else
  for (int k = 0; k < 4; ++k) bits &= bits - 1;
  return bits != 0;
#endif
}

// Of the anchors `anchors` of a group among the 64 bytes at `p`, those
// whose line may begin with one of the group's prefixes: a few anchors
// tested one by one, more all at once, and the lines that pass compared
// with the prefixes' first bytes.  `room`: the block's bytes from `p`.
template <class S>
inline std::uint64_t at_line_starts(const AnchorPlan& plan, const Anchor& anchor, const char* p, std::size_t room,
                                    std::uint64_t anchors, typename S::V line_end) {
  std::uint64_t kept = 0;
  if (more_than_four(anchors)) {
    kept = many_at_line_starts<S>(anchor, p, anchors, line_end);
  } else {
    for (std::uint64_t rest = anchors; rest != 0; rest &= rest - 1) {
      const int at = std::countr_zero(rest);
      if (anchor_line_starts<true>(anchor, p + at) != 0) kept |= std::uint64_t{1} << at;
    }
  }
  return kept == 0 ? 0 : anchors_with_heads(plan, anchor, p, room, kept);
}

// Whether the line at `line`, whose first kMaxHead bytes lie in the
// block, begins with one of the prefixes `members`: head_may_open(), each
// prefix's first bytes compared at once.
template <class S>
inline bool heads_match(const AnchorPlan& plan, unsigned members, const char* line) {
  bool opens = false;
  for (; members != 0; members &= members - 1) {
    const int m = std::countr_zero(members);
    std::uint64_t same = 0;
#pragma GCC unroll 2
    for (std::size_t part = 0; part < kMaxHead; part += S::kWidth) {
      same |= std::uint64_t{S::mask(S::equal(S::load(line + part), S::load(plan.head[m] + part)))} << part;
    }
    const std::uint64_t head = (std::uint64_t{1} << plan.head_length[m]) - 1;
    opens |= (same & head) == head;
  }
  return opens;
}

// anchors_with_heads() for the dense rounds, where nearly every line that
// passes the tests at its start comes close to a prefix: a line whose
// first kMaxHead bytes lie in the block is compared at once.
template <class S>
inline std::uint64_t heads_at_once(const AnchorPlan& plan, const Anchor& anchor, const char* p, std::size_t room,
                                   std::uint64_t anchors) {
  const auto opens = [&plan](unsigned members, const char* line, std::size_t rest) {
    return rest < kMaxHead ? head_may_open(plan, members, line, rest) : heads_match<S>(plan, members, line);
  };
  return anchors_whose_lines_open(anchor, p, room, anchors, opens);
}

template <class S>
inline std::uint64_t mask64(const typename S::V* parts) {
  std::uint64_t bits = 0;
#pragma GCC unroll 4
  for (std::size_t part = 0; part < 64 / S::kWidth; ++part) bits |= std::uint64_t{S::mask(parts[part])} << (part * S::kWidth);
  return bits;
}

// What the rounds test, splatted once for a call.
template <class S>
struct Splats {
  typename S::V first[kMaxAnchorPrefixes];
  typename S::V second[kMaxAnchorPrefixes];
  std::size_t distance[kMaxAnchorPrefixes];
  typename S::V line_end;
  typename S::V dropped;
  typename S::V end_of_text;
  Starts<S> starts;  // of the first group, for the dense rounds
  std::size_t lone_from;  // rounds after it weigh their lone dropped bytes
  std::size_t largest_offset;
};

// Where a flag may stand among the 64 bytes at `p`: bit j of each mask for
// byte j.  Returns whether any may; the masks are set only then.  With
// kTests (one group, dense rounds), only the anchors that pass the tests
// at their line starts.
template <class S, int kGroups, bool kEndAt0x1A, int kTests>
inline bool test_round(const Splats<S>& v, int groups, const char* p, std::uint64_t& lone, std::uint64_t& end_of_text,
                       std::uint64_t& anchors) {
  using V = typename S::V;
  constexpr std::size_t kParts = 64 / S::kWidth;
  V lone_here[kParts];
  V end_here[kParts];
  V anchor_here[kParts];
  V any = S::zero();
#pragma GCC unroll 4
  for (std::size_t part = 0; part < kParts; ++part) {
    const char* const q = p + part * S::kWidth;
    const V here = S::load(q);
    lone_here[part] = S::but_not(S::equal(S::load(q + 1), v.line_end), S::equal(here, v.dropped));
    V flag = lone_here[part];
    if constexpr (kEndAt0x1A) {
      end_here[part] = S::equal(here, v.end_of_text);
      flag = S::either(flag, end_here[part]);
    }
    V anchor;
    if constexpr (kTests > 0) {
      // The tests at the line starts and the shared string's last byte
      // leave few places: the anchor's first byte is enough with them.
      anchor = S::both(S::equal(here, v.first[0]), starts_at<S, kTests>(v.starts, q, v.line_end));
    } else {
      anchor = anchor_at<S>(here, q, v.first[0], v.second[0], v.distance[0]);
      for (int g = 1; g < (kGroups > 0 ? kGroups : groups); ++g) {
        anchor = S::either(anchor, anchor_at<S>(here, q, v.first[g], v.second[g], v.distance[g]));
      }
    }
    anchor_here[part] = anchor;
    any = S::either(any, S::either(flag, anchor));
  }
  if (S::none(any)) return false;
  lone = mask64<S>(lone_here);
  anchors = mask64<S>(anchor_here);
  if constexpr (kEndAt0x1A) end_of_text = mask64<S>(end_here);
  return true;
}

// The flags of the round of 64 bytes at `round` (p = bytes + round), from
// what test_round() found there.
template <class S, int kGroups, bool kEndAt0x1A, int kTests>
inline std::uint64_t round_flags(const AnchorPlan& plan, const Splats<S>& v, const char* bytes, std::size_t round,
                                 std::size_t to, std::uint64_t lone, std::uint64_t end_of_text,
                                 std::uint64_t anchored) {
  using V = typename S::V;
  constexpr std::size_t kParts = 64 / S::kWidth;
  const char* const p = bytes + round;
  const std::size_t room = to - round;
  std::uint64_t found = lone;
  // Only in a line that began near enough before it can a dropped byte
  // stand in a prefix.
  if (found != 0 && round > v.lone_from) found = lone_in_lines<S>(plan, p, found, v.line_end, v.dropped);
  if constexpr (kEndAt0x1A) found |= end_of_text;
  if constexpr (kTests > 0) {
    // The dense rounds have taken the tests at the line starts.
    if (anchored != 0) anchored = heads_at_once<S>(plan, plan.anchors[0], p, room, anchored);
    return found | anchored;
  }
  // Only in a round with anchors: the line ends at their offsets before
  // them, where those bytes lie in the block.
  if (anchored != 0 && round > v.largest_offset) {
    const int groups = kGroups > 0 ? kGroups : plan.anchor_count;
    if (groups == 1) {
      anchored = at_line_starts<S>(plan, plan.anchors[0], p, room, anchored, v.line_end);
    } else {
      std::uint64_t kept = 0;
      for (int g = 0; g < groups; ++g) {
        V own[kParts];
        for (std::size_t part = 0; part < kParts; ++part) {
          const char* const q = p + part * S::kWidth;
          own[part] = anchor_at<S>(S::load(q), q, v.first[g], v.second[g], v.distance[g]);
        }
        kept |= at_line_starts<S>(plan, plan.anchors[g], p, room, mask64<S>(own), v.line_end);
      }
      anchored = kept;
    }
  }
  return found | anchored;
}

// The rounds go dense once this many of a block's rounds have held an
// anchor, as many as half of the rounds from the block's start or more:
// below that, the rounds with anchors cost less than the tests at every
// round.
inline constexpr std::size_t kDenseAfter = 8;

inline bool goes_dense(const AnchorDensity& density, std::size_t round) {
  return density.anchored * 2 >= round / 64 + 1;
}

// The rounds, for the plans of one anchor (kGroups 1) or any number (0),
// with or without 0x1A as the text's end; with kTests, the dense rounds of
// one anchor and that many offsets.  With kMayGoDense, they count the
// rounds that hold an anchor in `density`, and stop where the rounds
// should go dense (returning 0, with `at` at the next round).
template <class S, int kGroups, bool kEndAt0x1A, int kTests, bool kMayGoDense = false>
std::uint64_t flag_rounds(const AnchorPlan& plan, const char* bytes, std::size_t& at, std::size_t stop,
                          std::size_t to, AnchorDensity& density) {
  const int groups = kGroups > 0 ? kGroups : plan.anchor_count;
  Splats<S> v;
  for (int g = 0; g < groups; ++g) {
    v.first[g] = S::splat(plan.anchors[g].first);
    v.second[g] = S::splat(plan.anchors[g].second);
    v.distance[g] = plan.anchors[g].distance;
  }
  v.line_end = S::splat(plan.line_end);
  v.dropped = S::splat(plan.dropped);
  v.end_of_text = S::splat('\x1A');
  // Where a prefix is longer than lone_in_lines() looks back, every lone
  // dropped byte goes to the reader.
  v.lone_from = plan.longest <= 32 ? 32 : ~std::size_t{0};
  v.largest_offset = plan.largest_offset;
  if constexpr (kTests > 0) v.starts = starts_of<S>(plan.anchors[0], plan.line_end);
  // Kept in locals: through `at` and `plan` the compiler would load and
  // store them each round.
  if (to < 64 + plan.reach) return 0;
  const std::size_t fits = to - 63 - plan.reach;  // rounds that start before it fit
  const std::size_t end = stop < fits ? stop : fits;
  std::size_t round = at;
  std::uint64_t lone = 0;
  std::uint64_t end_of_text = 0;
  std::uint64_t anchors = 0;
  for (; round < end; round += 64) {
    if (!test_round<S, kGroups, kEndAt0x1A, kTests>(v, groups, bytes + round, lone, end_of_text, anchors)) continue;
    const std::uint64_t found =
        round_flags<S, kGroups, kEndAt0x1A, kTests>(plan, v, bytes, round, to, lone, end_of_text, anchors);
    if (found != 0) {
      at = round;
      return found;
    }
    if (kMayGoDense && anchors != 0 && ++density.anchored >= kDenseAfter && goes_dense(density, round)) {
      density.dense = true;
      at = round + 64;
      return 0;
    }
  }
  at = round;
  return 0;
}

template <class S, bool kEndAt0x1A>
std::uint64_t dense_rounds(const AnchorPlan& plan, const char* bytes, std::size_t& at, std::size_t stop,
                           std::size_t to, AnchorDensity& density) {
  switch (plan.anchors[0].offset_count) {
    case 1:
      return flag_rounds<S, 1, kEndAt0x1A, 1>(plan, bytes, at, stop, to, density);
    case 2:
      return flag_rounds<S, 1, kEndAt0x1A, 2>(plan, bytes, at, stop, to, density);
    case 3:
      return flag_rounds<S, 1, kEndAt0x1A, 3>(plan, bytes, at, stop, to, density);
    default:
      return flag_rounds<S, 1, kEndAt0x1A, kStartTests>(plan, bytes, at, stop, to, density);
  }
}

// One anchor's rounds go dense where its anchors stand in most rounds, and
// stay so for the rest of the block.
template <class S, bool kEndAt0x1A>
std::uint64_t one_anchor_rounds(const AnchorPlan& plan, const char* bytes, std::size_t& at, std::size_t stop,
                                std::size_t to, AnchorDensity& density) {
  if (!tested_at_once(plan.anchors[0])) return flag_rounds<S, 1, kEndAt0x1A, 0>(plan, bytes, at, stop, to, density);
  if (!density.dense) {
    const std::uint64_t flags = flag_rounds<S, 1, kEndAt0x1A, 0, true>(plan, bytes, at, stop, to, density);
    if (flags != 0 || !density.dense) return flags;
  }
  // The dense rounds read the bytes before each round's line starts (none
  // goes dense that early: kDenseAfter rounds come first).
  if (at <= plan.largest_offset) return flag_rounds<S, 1, kEndAt0x1A, 0>(plan, bytes, at, stop, to, density);
  return dense_rounds<S, kEndAt0x1A>(plan, bytes, at, stop, to, density);
}

template <class S>
std::uint64_t flag_rounds_for(const AnchorPlan& plan, const char* bytes, std::size_t& at, std::size_t stop,
                              std::size_t to, AnchorDensity& density) {
  if (plan.anchor_count == 1) {
    return plan.end_at_0x1A ? one_anchor_rounds<S, true>(plan, bytes, at, stop, to, density)
                            : one_anchor_rounds<S, false>(plan, bytes, at, stop, to, density);
  }
  return plan.end_at_0x1A ? flag_rounds<S, 0, true, 0>(plan, bytes, at, stop, to, density)
                          : flag_rounds<S, 0, false, 0>(plan, bytes, at, stop, to, density);
}

}  // namespace
}  // namespace textio::rounds

#endif  // VELDOR_TEXTIO_ANCHOR_ROUNDS_X86_H_
