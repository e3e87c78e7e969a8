// The search that a scan for prefixed lines spends its time in: where in a
// block of text a line may begin with one of a few prefixes.  It does not
// look at line starts one by one.  It looks for an anchor: two bytes of a
// string that every prefix holds ("LOG OUT " in the login and logout
// prefixes), at their distance.  Only where an anchor stands does it test
// for a line end at each prefix's place before it, with the byte before
// the anchor and the prefix's first byte, and only where those hold does
// it compare the line's first bytes with the prefixes, a word at a time.
//
// Two more things stop the search, since the anchor alone cannot see
// through them: a dropped byte that ends no line (a CR that no LF follows,
// under LF line ends), which moves the bytes after it up, and a 0x1A where
// it ends the text.  A line that begins near the block's end, whose prefix
// may run on into the next block, is found too.  Both are left to the
// reader's careful, byte-by-byte matching.
//
// Where the prefixes share no string, each group of prefixes that shares
// one has its own anchor.
//
// Where most rounds of a block hold an anchor, the rounds go dense: they
// take those tests before every byte of a round at once (AnchorDensity).
//
// Three ways, the same answers: the bytewise model, which tells each byte's
// flags one at a time; SSE2 (every x86-64 processor has it), 64 bytes a
// round; AVX2, where the processor has it.  anchor_rounds.h has the rounds.
#ifndef VELDOR_TEXTIO_ANCHOR_SEARCH_H_
#define VELDOR_TEXTIO_ANCHOR_SEARCH_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "textio/line_rules.h"

namespace textio {

inline constexpr int kMaxAnchorPrefixes = 8;
inline constexpr std::size_t kMaxShared = 32;
inline constexpr std::size_t kMaxHead = 32;
inline constexpr unsigned char kBeforeDropped = 1;
inline constexpr unsigned char kAfterDropped = 2;

// Two bytes of the string that the prefixes of a group share.
struct Anchor {
  char first;
  char second;                // `distance` bytes after `first`, 0 for the same byte
  unsigned char distance;
  char last;                  // the shared string's last byte, `last_distance` after `first`
  unsigned char last_distance;
  unsigned char first_at;     // where `first` stands in the shared string
  unsigned char shared_length;
  char shared[kMaxShared];    // the string (its first kMaxShared bytes)
  unsigned char offset_count;
  // Where `first` stands in each prefix of the group, counted from the
  // line start: each different place once, the largest first.
  unsigned char offsets[kMaxAnchorPrefixes];
  // For each offset, where the prefixes at it agree on them: the byte that
  // opens the line and the one right before `first` (`tested`).
  char lead[kMaxAnchorPrefixes];
  char before[kMaxAnchorPrefixes];
  bool tested[kMaxAnchorPrefixes];
  // For each offset, the prefixes (bit m for the plan's head[m]) that hold
  // `first` there.
  unsigned char members[kMaxAnchorPrefixes];
  // For each byte that may stand right before `first`: the offsets (bit k
  // for offsets[k]) whose prefixes allow it there.
  unsigned char by_before[256];
  // For each offset, the two bytes from the line end before the line to
  // the line's first byte, as memcpy reads them, and those of their bits
  // that count (the first byte only where `tested`).
  std::uint16_t start_bytes[kMaxAnchorPrefixes];
  std::uint16_t start_mask[kMaxAnchorPrefixes];
};

// Whether the `length` bytes at `a` and `b` are the same: word by word,
// the last word overlapping the one before it.
inline bool same_bytes(const char* a, const char* b, std::size_t length) {
  std::uint64_t x;
  std::uint64_t y;
  if (length < 8) {
    for (std::size_t k = 0; k < length; ++k) {
      if (a[k] != b[k]) return false;
    }
    return true;
  }
  for (std::size_t k = 0; k + 8 < length; k += 8) {
    std::memcpy(&x, a + k, 8);
    std::memcpy(&y, b + k, 8);
    if (x != y) return false;
  }
  std::memcpy(&x, a + length - 8, 8);
  std::memcpy(&y, b + length - 8, 8);
  return x == y;
}

// How the rounds have met the anchors in the block being searched.  Where
// half of them hold one, as in text made of the prefixes' words, the
// rounds go dense for the rest of the block: each round takes the tests
// at the line starts before all of its bytes at once, and compares the
// lines that pass with the prefixes' first bytes at once, with no branch
// on each anchor.
struct AnchorDensity {
  std::size_t anchored = 0;  // rounds that held an anchor
  bool dense = false;
};

// What the search looks for, worked out from the prefixes and the rules.
struct AnchorPlan {
  Anchor anchors[kMaxAnchorPrefixes];
  int anchor_count;
  char firsts[kMaxAnchorPrefixes];  // the bytes that open the prefixes, each once
  int first_count;
  char head[kMaxAnchorPrefixes][kMaxHead];   // each prefix's first bytes
  unsigned char head_length[kMaxAnchorPrefixes];
  // Inside a prefix, the bytes that may stand right before a dropped byte
  // (kBeforeDropped: a prefix's, a line end, a dropped byte) and right
  // after it (kAfterDropped: a prefix's, a dropped byte).
  unsigned char around_dropped[256];
  char line_end;
  char dropped;
  bool end_at_0x1A;
  std::size_t longest;         // the longest prefix
  std::size_t largest_offset;  // of any anchor
  std::size_t reach;           // the bytes a round reads after its last: the
                               // largest distance of two anchor bytes, at least 1
};

// The plan for 1 to kMaxAnchorPrefixes prefixes, each of 1 to 255 bytes
// with no CR, LF or 0x1A.
AnchorPlan make_anchor_plan(const char* const* prefixes, int count, const LineRules& rules);

// Whether the line at `line`, `room` bytes of which lie in the block, may
// begin with one of the prefixes `members` (bit m for head[m]): its raw
// bytes are their first ones, or the block ends before they do.  A line
// that holds a dropped byte there is the dropped byte's to flag.
bool head_may_open(const AnchorPlan& plan, unsigned members, const char* line, std::size_t room);

// The offsets (bit k for offsets[k]) at which the anchor that begins at
// `a` may stand in a prefix's line: the shared string's last byte follows
// it, and a line end and the bytes that the plan tests stand before it.
// With kFirst, the first such offset alone.  Reads a[-offsets[0] - 1] to
// a[last_distance].
template <bool kFirst = false>
inline unsigned anchor_line_starts(const Anchor& anchor, const char* a) {
  if (a[anchor.last_distance] != anchor.last) return 0;
  unsigned starts = 0;
  for (unsigned rest = anchor.by_before[static_cast<unsigned char>(a[-1])]; rest != 0; rest &= rest - 1) {
    const int k = std::countr_zero(rest);
    std::uint16_t start;
    std::memcpy(&start, a - anchor.offsets[k] - 1, 2);
    if ((start & anchor.start_mask[k]) != anchor.start_bytes[k]) continue;
    starts |= 1u << k;
    if constexpr (kFirst) break;
  }
  return starts;
}

// Of the anchors `anchors` (bit j for the one at p[j]), those whose line
// at one of the offsets that anchor_line_starts() gave may begin with a
// prefix of the offset: opens(members, line, room) says so for the line at
// `line` with `room` bytes of the block from it and the offset's prefixes
// `members`.  `room`: the block's bytes from `p`.
template <class Opens>
inline std::uint64_t anchors_whose_lines_open(const Anchor& anchor, const char* p, std::size_t room,
                                              std::uint64_t anchors, Opens opens) {
  std::uint64_t kept = 0;
  for (std::uint64_t rest = anchors; rest != 0; rest &= rest - 1) {
    const int at = std::countr_zero(rest);
    for (unsigned starts = anchor_line_starts(anchor, p + at); starts != 0; starts &= starts - 1) {
      const int k = std::countr_zero(starts);
      const std::size_t offset = anchor.offsets[k];
      if (opens(anchor.members[k], p + at - offset, room - static_cast<std::size_t>(at) + offset)) {
        kept |= std::uint64_t{1} << at;
        break;
      }
    }
  }
  return kept;
}

// The same, by head_may_open().
std::uint64_t anchors_with_heads(const AnchorPlan& plan, const Anchor& anchor, const char* p, std::size_t room,
                                 std::uint64_t anchors);

class AnchorSearch {
 public:
  enum class Way { bytewise, sse2, avx2 };
  static constexpr std::size_t kRound = 64;

  explicit AnchorSearch(const AnchorPlan& plan);

  // In the block bytes[0, to): the least place at or after `from` that the
  // reader must look at, `to` when there is none.  That is a 0x1A that
  // ends the text, or a line start (bytes[i - 1] is the line end, or i is
  // 0 and `block_line_start`) where a line may begin with a prefix: every
  // such line is found, a few others too.  A line that begins before
  // `from` is the caller's.  Reads nothing outside bytes[0, to).  Calls for
  // one block come with `from` growing; new_block() starts another.  Takes
  // the fastest way that the processor has.
  std::size_t find(const char* bytes, std::size_t from, std::size_t to, bool block_line_start) {
    return find(fastest_, bytes, from, to, block_line_start);
  }
  // The same, the way told; for the tests and the benchmark.
  std::size_t find(Way way, const char* bytes, std::size_t from, std::size_t to, bool block_line_start);
  static bool available(Way way);

  // Forgets the block last searched.  Call it before searching another,
  // or the same place once its bytes have changed (a buffer filled again).
  void new_block() {
    cached_ = tail_known_ = false;
    density_ = AnchorDensity{};
  }

  const AnchorPlan& plan() const { return plan_; }

  // For the benchmark's counts: the anchors and the dropped bytes that
  // end no line in bytes[0, size).
  struct Counts {
    std::uint64_t anchors = 0;
    std::uint64_t lone_dropped = 0;
  };
  Counts count(const char* bytes, std::size_t size) const;

 private:
  bool line_start_at(const char* bytes, std::size_t at, bool block_line_start) const {
    return at == 0 ? block_line_start : bytes[at - 1] == plan_.line_end;
  }
  std::size_t first_line_start(const char* bytes, std::size_t at, std::size_t to, bool block_line_start) const;
  std::uint64_t round_bytewise(const char* bytes, std::size_t at, std::size_t to) const;
  std::uint64_t last_round(Way way, const char* bytes, std::size_t at, std::size_t to) const;
  std::size_t dropped_place(const char* bytes, std::size_t at, std::size_t from, std::size_t to,
                            bool block_line_start) const;
  std::size_t anchor_place(const Anchor& anchor, const char* bytes, std::size_t at, std::size_t from, std::size_t to,
                           bool block_line_start) const;
  std::size_t place_of(const char* bytes, std::size_t at, std::size_t from, std::size_t to,
                       bool block_line_start) const;
  std::size_t first_of(std::uint64_t flags, std::size_t round, const char* bytes, std::size_t from,
                       std::size_t stop, std::size_t to, bool block_line_start) const;

  AnchorPlan plan_;
  Way fastest_;
  // What the block last searched showed, valid until new_block(): the
  // first line start of its tail; the flags of the round at cached_at_,
  // with no flag in [clean_from_, cached_at_).
  bool tail_known_ = false;
  std::size_t tail_line_start_ = 0;
  bool cached_ = false;
  std::size_t clean_from_ = 0;
  std::size_t cached_at_ = 0;
  std::uint64_t cached_flags_ = 0;
  AnchorDensity density_;
};

}  // namespace textio

#endif  // VELDOR_TEXTIO_ANCHOR_SEARCH_H_
