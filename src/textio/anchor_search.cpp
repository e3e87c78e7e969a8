#include "textio/anchor_search.h"

#include <bit>
#include <cstring>

#include "textio/anchor_rounds.h"

namespace textio {

namespace {

constexpr std::size_t kNone = ~std::size_t{0};
// The longest prefix whose plan is kept for the next reader.
constexpr std::size_t kMaxPlannedPrefix = 255;

// The string that the prefixes `members` (bits of `prefixes`) all hold.
struct Shared {
  const char* bytes = nullptr;  // inside the shortest member
  std::size_t length = 0;
};

bool holds(const char* prefix, const char* bytes, std::size_t length) {
  const std::size_t size = std::strlen(prefix);
  for (std::size_t at = 0; at + length <= size; ++at) {
    if (std::memcmp(prefix + at, bytes, length) == 0) return true;
  }
  return false;
}

// The longest such string, the first of its length in the shortest member.
Shared longest_shared(const char* const* prefixes, unsigned members) {
  const char* shortest = nullptr;
  for (unsigned rest = members; rest != 0; rest &= rest - 1) {
    const char* prefix = prefixes[std::countr_zero(rest)];
    if (shortest == nullptr || std::strlen(prefix) < std::strlen(shortest)) shortest = prefix;
  }
  const std::size_t size = std::strlen(shortest);
  for (std::size_t length = size; length > 0; --length) {
    for (std::size_t at = 0; at + length <= size; ++at) {
      bool everywhere = true;
      for (unsigned rest = members; rest != 0 && everywhere; rest &= rest - 1) {
        everywhere = holds(prefixes[std::countr_zero(rest)], shortest + at, length);
      }
      if (everywhere) return {shortest + at, length};
    }
  }
  return {};
}

// Blanks, small letters and digits fill most text: a poor anchor.
bool common_byte(char c) { return c == ' ' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The anchor of a group: two bytes that stand once in the shared string,
// uncommon ones first, as far apart as may be.  Both stand in the part of
// it that the anchor keeps, its first kMaxShared bytes, which also hold
// the last byte that the rounds test after the anchor.
Anchor make_anchor(const char* const* prefixes, unsigned members, const Shared& shared) {
  const std::size_t kept = shared.length < kMaxShared ? shared.length : kMaxShared;
  std::size_t once[kMaxShared];
  std::size_t count = 0;
  for (std::size_t at = 0; at < kept; ++at) {
    if (std::memchr(shared.bytes, shared.bytes[at], kept) == shared.bytes + at &&
        std::memchr(shared.bytes + at + 1, shared.bytes[at], kept - at - 1) == nullptr) {
      once[count++] = at;
    }
  }
  std::size_t first = 0;
  std::size_t second = kept - 1;  // no byte stands once: the ends
  if (count == 1) first = second = once[0];
  long best = -1;
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t j = i + 1; j < count; ++j) {
      const long rare = !common_byte(shared.bytes[once[i]]) + !common_byte(shared.bytes[once[j]]);
      const long score = rare * 1024 + static_cast<long>(once[j] - once[i]);
      if (score > best) {
        best = score;
        first = once[i];
        second = once[j];
      }
    }
  }
  Anchor anchor{};
  anchor.first = shared.bytes[first];
  anchor.second = shared.bytes[second];
  anchor.distance = static_cast<unsigned char>(second - first);
  anchor.first_at = static_cast<unsigned char>(first);
  anchor.shared_length = static_cast<unsigned char>(kept);
  std::memcpy(anchor.shared, shared.bytes, anchor.shared_length);
  anchor.last_distance = static_cast<unsigned char>(anchor.shared_length - 1 - first);
  anchor.last = shared.bytes[anchor.shared_length - 1];
  for (unsigned rest = members; rest != 0; rest &= rest - 1) {
    const unsigned member = 1u << std::countr_zero(rest);
    const char* prefix = prefixes[std::countr_zero(rest)];
    std::size_t at = 0;
    while (std::memcmp(prefix + at, shared.bytes, shared.length) != 0) ++at;
    const auto offset = static_cast<unsigned char>(at + first);
    // Largest first.
    int k = 0;
    while (k < anchor.offset_count && anchor.offsets[k] > offset) ++k;
    if (k < anchor.offset_count && anchor.offsets[k] == offset) {
      anchor.tested[k] = anchor.tested[k] && anchor.lead[k] == prefix[0] && anchor.before[k] == prefix[offset - 1];
      anchor.members[k] |= static_cast<unsigned char>(member);
      continue;
    }
    const auto after = static_cast<std::size_t>(anchor.offset_count - k);
    std::memmove(anchor.offsets + k + 1, anchor.offsets + k, after);
    std::memmove(anchor.lead + k + 1, anchor.lead + k, after);
    std::memmove(anchor.before + k + 1, anchor.before + k, after);
    std::memmove(anchor.tested + k + 1, anchor.tested + k, after);
    std::memmove(anchor.members + k + 1, anchor.members + k, after);
    anchor.members[k] = static_cast<unsigned char>(member);
    anchor.offsets[k] = offset;
    anchor.tested[k] = offset > 0;  // at 0 the anchor opens the line itself
    anchor.lead[k] = prefix[0];
    anchor.before[k] = offset > 0 ? prefix[offset - 1] : prefix[0];
    ++anchor.offset_count;
  }
  for (int k = 0; k < anchor.offset_count; ++k) {
    for (int c = 0; c < 256; ++c) {
      if (!anchor.tested[k] || static_cast<char>(c) == anchor.before[k]) anchor.by_before[c] |= 1u << k;
    }
  }
  return anchor;
}


// What the rounds test at a line start before each of the anchor's
// offsets: the line end and, where tested, the first byte.
void set_line_starts(Anchor& anchor, char line_end) {
  for (int k = 0; k < anchor.offset_count; ++k) {
    const char bytes[2] = {line_end, anchor.lead[k]};
    const unsigned char mask[2] = {0xFF, static_cast<unsigned char>(anchor.tested[k] ? 0xFF : 0)};
    std::memcpy(&anchor.start_bytes[k], bytes, 2);
    std::memcpy(&anchor.start_mask[k], mask, 2);
    anchor.start_bytes[k] &= anchor.start_mask[k];
  }
}

// The plan for the prefixes under the rules' line end, made afresh.
AnchorPlan plan_anchors(const char* const* prefixes, int count, const LineRules& rules) {
  AnchorPlan plan{};
  plan.line_end = rules.line_end;
  plan.dropped = rules.dropped();
  plan.end_at_0x1A = rules.end_at_0x1A;
  if (count > kMaxAnchorPrefixes) count = kMaxAnchorPrefixes;
  // Groups: each prefix joins the first group whose shared string stays
  // long enough with it for two bytes (or all of a one-byte prefix).
  unsigned groups[kMaxAnchorPrefixes] = {};
  int group_count = 0;
  for (int k = 0; k < count; ++k) {
    const std::size_t length = std::strlen(prefixes[k]);
    if (length > plan.longest) plan.longest = length;
    plan.head_length[k] = static_cast<unsigned char>(length < kMaxHead ? length : kMaxHead);
    std::memcpy(plan.head[k], prefixes[k], plan.head_length[k]);
    for (std::size_t at = 0; at < length; ++at) {
      plan.around_dropped[static_cast<unsigned char>(prefixes[k][at])] = kBeforeDropped | kAfterDropped;
    }
    if (std::memchr(plan.firsts, prefixes[k][0], static_cast<std::size_t>(plan.first_count)) == nullptr) {
      plan.firsts[plan.first_count++] = prefixes[k][0];
    }
    int g = 0;
    for (; g < group_count; ++g) {
      const unsigned members = groups[g] | 1u << k;
      std::size_t shortest = length;
      for (unsigned rest = groups[g]; rest != 0; rest &= rest - 1) {
        const std::size_t size = std::strlen(prefixes[std::countr_zero(rest)]);
        if (size < shortest) shortest = size;
      }
      if (longest_shared(prefixes, members).length >= (shortest < 2 ? shortest : 2)) break;
    }
    if (g == group_count) ++group_count;
    groups[g] |= 1u << k;
  }
  plan.around_dropped[static_cast<unsigned char>(plan.line_end)] |= kBeforeDropped;
  plan.around_dropped[static_cast<unsigned char>(plan.dropped)] = kBeforeDropped | kAfterDropped;
  plan.reach = 1;
  for (int g = 0; g < group_count; ++g) {
    Anchor anchor = make_anchor(prefixes, groups[g], longest_shared(prefixes, groups[g]));
    set_line_starts(anchor, plan.line_end);
    plan.anchors[plan.anchor_count++] = anchor;
    if (anchor.distance > plan.reach) plan.reach = anchor.distance;
    if (anchor.last_distance > plan.reach) plan.reach = anchor.last_distance;
    if (anchor.offsets[0] > plan.largest_offset) plan.largest_offset = anchor.offsets[0];
  }
  return plan;
}

// The plan made last, and the prefixes and rules it was made for: a run
// reads every log of its stretch by the same prefixes, under one or two
// line ends, and planning them (some 35,000 instructions) cost more than
// searching a day's log.  One entry for each line end.
struct MadePlan {
  bool made = false;
  int count = 0;
  char prefixes[kMaxAnchorPrefixes][kMaxPlannedPrefix + 1] = {};
  bool end_at_0x1A = false;
  AnchorPlan plan{};
};

bool made_for(const MadePlan& made, const char* const* prefixes, int count, const LineRules& rules) {
  if (!made.made || made.count != count || made.end_at_0x1A != rules.end_at_0x1A) return false;
  for (int k = 0; k < count; ++k) {
    if (std::strcmp(made.prefixes[k], prefixes[k]) != 0) return false;
  }
  return true;
}

}  // namespace

bool head_may_open(const AnchorPlan& plan, unsigned members, const char* line, std::size_t room) {
  for (; members != 0; members &= members - 1) {
    const int m = std::countr_zero(members);
    const std::size_t length = plan.head_length[m];
    if (length > room) return true;
    // The last bytes first: where a line comes close to a prefix, it most
    // often differs there.
    std::size_t rest = length;
    if (length >= 8) {
      std::uint64_t x;
      std::uint64_t y;
      std::memcpy(&x, line + length - 8, 8);
      std::memcpy(&y, plan.head[m] + length - 8, 8);
      if (x != y) continue;
      rest = length - 8;
    }
    if (same_bytes(line, plan.head[m], rest)) return true;
  }
  return false;
}

std::uint64_t anchors_with_heads(const AnchorPlan& plan, const Anchor& anchor, const char* p, std::size_t room,
                                 std::uint64_t anchors) {
  const auto opens = [&plan](unsigned members, const char* line, std::size_t rest) {
    return head_may_open(plan, members, line, rest);
  };
  return anchors_whose_lines_open(anchor, p, room, anchors, opens);
}

AnchorPlan make_anchor_plan(const char* const* prefixes, int count, const LineRules& rules) {
  if (count > kMaxAnchorPrefixes) count = kMaxAnchorPrefixes;
  static MadePlan made[2];  // for LF and for CR line ends
  MadePlan& last = made[rules.line_end == '\r'];
  if (last.made && last.plan.line_end == rules.line_end && made_for(last, prefixes, count, rules)) return last.plan;
  const AnchorPlan plan = plan_anchors(prefixes, count, rules);
  for (int k = 0; k < count; ++k) {
    if (std::strlen(prefixes[k]) > kMaxPlannedPrefix) return plan;
  }
  last.made = true;
  last.count = count;
  for (int k = 0; k < count; ++k) std::strcpy(last.prefixes[k], prefixes[k]);
  last.end_at_0x1A = rules.end_at_0x1A;
  last.plan = plan;
  return plan;
}

AnchorSearch::AnchorSearch(const AnchorPlan& plan)
    : plan_(plan), fastest_(available(Way::avx2) ? Way::avx2 : available(Way::sse2) ? Way::sse2 : Way::bytewise) {}

bool AnchorSearch::available(Way way) {
  switch (way) {
    case Way::bytewise:
      return true;
#if defined(VELDOR_ANCHOR_ROUNDS_X86)
    case Way::sse2:
      return true;
    case Way::avx2:
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#else
    case Way::sse2:
    case Way::avx2:
      return false;
#endif
  }
  return false;
}

// The flags of the round of 64 bytes at `at`, one byte at a time, as
// rounds::sse2 and rounds::avx2 tell them (with no anchor left out).
std::uint64_t AnchorSearch::round_bytewise(const char* bytes, std::size_t at, std::size_t to) const {
  std::uint64_t flags = 0;
  const std::size_t end = to - at < kRound ? to : at + kRound;
  for (std::size_t i = at; i < end; ++i) {
    const char c = bytes[i];
    bool flag = (plan_.end_at_0x1A && c == kEndOfText) ||
                (c == plan_.dropped && i + 1 < to && bytes[i + 1] != plan_.line_end);
    for (int g = 0; g < plan_.anchor_count && !flag; ++g) {
      const Anchor& anchor = plan_.anchors[g];
      flag = c == anchor.first && i + anchor.distance < to && bytes[i + anchor.distance] == anchor.second;
    }
    if (flag) flags |= std::uint64_t{1} << (i - at);
  }
  return flags;
}

// The flags of the round at `at`, near the block's end, in the way told:
// its rounds search a copy of the bytes around it with line ends after
// them, which flag nothing and, after a dropped byte, make it no lone one.
// Where the plan reads farther than the copy holds, the bytewise model.
std::uint64_t AnchorSearch::last_round(Way way, const char* bytes, std::size_t at, std::size_t to) const {
#if defined(VELDOR_ANCHOR_ROUNDS_X86)
  constexpr std::size_t kBefore = 72;  // a round reads a prefix's offset and 33 bytes before it
  constexpr std::size_t kAfter = 64;   // and the plan's reach after it
  if (plan_.largest_offset + 1 > kBefore || plan_.reach > kAfter) return round_bytewise(bytes, at, to);
  char copy[kBefore + 2 * (kRound + kAfter)];
  const std::size_t start = at > kBefore ? at - kBefore : 0;
  const std::size_t size = to - start;  // to - at < kRound + reach: the block's rounds did not fit
  std::memcpy(copy, bytes + start, size);
  std::memset(copy + size, plan_.line_end, sizeof copy - size);
  const std::size_t round = at - start;
  std::size_t moved = round;
  AnchorDensity density;
  std::uint64_t flags = way == Way::avx2 ? rounds::avx2(plan_, copy, moved, round + 1, sizeof copy, density)
                                         : rounds::sse2(plan_, copy, moved, round + 1, sizeof copy, density);
  if (moved != round) return 0;
  if (to - at < kRound) flags &= (std::uint64_t{1} << (to - at)) - 1;
  return flags;
#else
  (void)way;
  return round_bytewise(bytes, at, to);
#endif
}

// The first line start in [at, to), `to` for none.
std::size_t AnchorSearch::first_line_start(const char* bytes, std::size_t at, std::size_t to,
                                           bool block_line_start) const {
  if (at >= to) return to;
  if (at == 0) {
    if (block_line_start) return 0;
    at = 1;
  }
  const void* end = std::memchr(bytes + at - 1, plan_.line_end, to - at);
  return end == nullptr ? to : static_cast<std::size_t>(static_cast<const char*>(end) - bytes) + 1;
}

// The place that a lone dropped byte at `at` gives the reader, or kNone:
// the line start it may stand in a prefix of.  Bytes that a prefix may
// hold around it stand before and after it, and it is the first such byte
// there: bytes before it are the prefix's own, the first of them one that
// opens a prefix.
std::size_t AnchorSearch::dropped_place(const char* bytes, std::size_t at, std::size_t from, std::size_t to,
                                        bool block_line_start) const {
  if (at + 1 >= to || bytes[at + 1] == plan_.line_end) return kNone;
  // Inside a prefix, prefix bytes stand around it.
  if ((at > 0 && (plan_.around_dropped[static_cast<unsigned char>(bytes[at - 1])] & kBeforeDropped) == 0) ||
      (plan_.around_dropped[static_cast<unsigned char>(bytes[at + 1])] & kAfterDropped) == 0) {
    return kNone;
  }
  for (std::size_t line = at + 1; line-- > from && line + plan_.longest > at;) {
    if (!line_start_at(bytes, line, block_line_start)) continue;
    // A line that a prefix may open, or that opens with a dropped byte.
    const bool opens = bytes[line] == plan_.dropped ||
                       std::memchr(plan_.firsts, bytes[line], static_cast<std::size_t>(plan_.first_count)) != nullptr;
    return opens ? line : kNone;
  }
  return kNone;
}

// The least line start at or after `from` that the anchor at `at` may
// stand in at one of its offsets, with the shared string and the prefix's
// bytes that the plan tests; kNone for none.
std::size_t AnchorSearch::anchor_place(const Anchor& anchor, const char* bytes, std::size_t at, std::size_t from,
                                       std::size_t to, bool block_line_start) const {
  // Lines that begin before `from` are the caller's.
  if (at < from + anchor.offsets[anchor.offset_count - 1]) return kNone;
  if (bytes[at] != anchor.first || at + anchor.distance >= to || bytes[at + anchor.distance] != anchor.second) {
    return kNone;
  }
  const std::size_t shared_at = at - anchor.first_at;
  if (at < anchor.first_at || shared_at + anchor.shared_length > to ||
      !same_bytes(bytes + shared_at, anchor.shared, anchor.shared_length)) {
    return kNone;
  }
  // The largest offsets come first.
  const unsigned all = (1u << anchor.offset_count) - 1;
  for (unsigned rest = at > 0 ? anchor.by_before[static_cast<unsigned char>(bytes[at - 1])] : all; rest != 0;
       rest &= rest - 1) {
    const int k = std::countr_zero(rest);
    const std::size_t offset = anchor.offsets[k];
    if (at < from + offset) continue;
    if (anchor.tested[k] && bytes[at - offset] != anchor.lead[k]) continue;
    if (line_start_at(bytes, at - offset, block_line_start) &&
        head_may_open(plan_, anchor.members[k], bytes + at - offset, to - (at - offset))) {
      return at - offset;
    }
  }
  return kNone;
}

// The place that the flag of byte `at` gives the reader, or kNone: the
// 0x1A itself, or the place of a lone dropped byte or of an anchor.
std::size_t AnchorSearch::place_of(const char* bytes, std::size_t at, std::size_t from, std::size_t to,
                                   bool block_line_start) const {
  const char c = bytes[at];
  if (plan_.end_at_0x1A && c == kEndOfText) return at;
  if (c == plan_.dropped) return dropped_place(bytes, at, from, to, block_line_start);
  std::size_t place = kNone;
  for (int g = 0; g < plan_.anchor_count; ++g) {
    const std::size_t line = anchor_place(plan_.anchors[g], bytes, at, from, to, block_line_start);
    if (line < place) place = line;
  }
  return place;
}

// The place of the first flag of the round at `round` that gives one, at
// or after `from` and before `stop`; kNone for none.
std::size_t AnchorSearch::first_of(std::uint64_t flags, std::size_t round, const char* bytes, std::size_t from,
                                   std::size_t stop, std::size_t to, bool block_line_start) const {
  if (from > round) flags &= ~std::uint64_t{0} << (from - round);
  for (; flags != 0; flags &= flags - 1) {
    const std::size_t at = round + static_cast<std::size_t>(std::countr_zero(flags));
    if (at >= stop) break;
    const std::size_t place = place_of(bytes, at, from, to, block_line_start);
    if (place != kNone) return place;
  }
  return kNone;
}

std::size_t AnchorSearch::find(Way way, const char* bytes, std::size_t from, std::size_t to, bool block_line_start) {
  if (from >= to) return to;
  // A line that begins in the tail may run on past the block: its start is
  // the careful matcher's.  Flags after the tail's first line start give
  // no place before it.
  const std::size_t tail = to > plan_.longest ? to - plan_.longest : 0;
  if (!tail_known_) {
    tail_line_start_ = first_line_start(bytes, tail, to, block_line_start);
    tail_known_ = true;
  }
  std::size_t stop = tail_line_start_;
  if (from > tail) stop = first_line_start(bytes, from, to, block_line_start);
  std::size_t at = from;
  if (cached_ && from >= clean_from_ && from < cached_at_ + kRound) {
    const std::size_t place = first_of(cached_flags_, cached_at_, bytes, from, stop, to, block_line_start);
    if (place != kNone) return place;
    at = cached_at_ + kRound;
  } else {
    clean_from_ = from;
  }
  while (at < stop) {
    std::uint64_t flags = 0;
#if defined(VELDOR_ANCHOR_ROUNDS_X86)
    if (way == Way::avx2) flags = rounds::avx2(plan_, bytes, at, stop, to, density_);
    if (way == Way::sse2) flags = rounds::sse2(plan_, bytes, at, stop, to, density_);
#endif
    if (flags == 0) {
      if (at >= stop) break;
      // The way told, or too near the block's end for its rounds.
      flags = way == Way::bytewise ? round_bytewise(bytes, at, to) : last_round(way, bytes, at, to);
    }
    cached_ = true;
    cached_at_ = at;
    cached_flags_ = flags;
    const std::size_t place = first_of(flags, at, bytes, from, stop, to, block_line_start);
    if (place != kNone) return place;
    at += kRound;
  }
  return stop;
}

AnchorSearch::Counts AnchorSearch::count(const char* bytes, std::size_t size) const {
  Counts counts;
  for (std::size_t at = 0; at < size; ++at) {
    const char c = bytes[at];
    if (c == plan_.dropped && at + 1 < size && bytes[at + 1] != plan_.line_end) ++counts.lone_dropped;
    for (int g = 0; g < plan_.anchor_count; ++g) {
      const Anchor& anchor = plan_.anchors[g];
      if (c == anchor.first && at + anchor.distance < size && bytes[at + anchor.distance] == anchor.second) {
        ++counts.anchors;
        break;
      }
    }
  }
  return counts;
}

}  // namespace textio
