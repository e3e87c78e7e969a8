// The lines of a text stream that begin with one of a few prefixes, under
// the text's line rules (line_rules.h): in the DOS text convention CRs are
// dropped wherever they stand, 0x1A ends the text, and a line ends at LF.
// A prefix counts only at a true line start, the start of the text or
// right after a line end, however long the line before it; a few bytes
// that open the text (a byte-order mark) do not hide a prefix on its first
// line.
//
// Most lines of a text are passed over without being looked at one by
// one: see anchor_search.h.
#ifndef VELDOR_TEXTIO_PREFIXED_LINES_H_
#define VELDOR_TEXTIO_PREFIXED_LINES_H_

#include <cstddef>
#include <cstdint>

#include "textio/anchor_search.h"
#include "textio/line_rules.h"
#include "textio/text_stream.h"

namespace textio {

inline constexpr int kMaxPrefixes = 6;
static_assert(kMaxPrefixes <= kMaxAnchorPrefixes);
inline constexpr std::size_t kMaxPrefixLength = 31;
inline constexpr std::size_t kMaxRest = 31;

struct PrefixSet {
  // Each of 1 to kMaxPrefixLength bytes, without CR, LF or 0x1A; no prefix
  // begins another.
  const char* prefixes[kMaxPrefixes];
  int count;
  // Bytes that are passed over where they open the text, at most
  // kMaxPrefixLength; "" for none.
  const char* text_opening;
};

struct PrefixedLine {
  int prefix;          // the index of the prefix that the line begins with
  std::int64_t start;  // the file offset of the line's first byte
  std::int64_t end;    // the file offset right after its line end, or where
                       // the text ended
  std::size_t rest_size;    // the bytes in `rest`
  char rest[kMaxRest + 1];  // what follows the prefix, dropped bytes left
                            // out, up to and with its end (which comes as
                            // LF), at most the limit asked for; a zero byte
                            // after them
};

class PrefixedLineReader {
 public:
  // Reads `stream` for the lines that begin with one of `set`'s prefixes,
  // each with up to `rest_limit` bytes (at most kMaxRest) of what follows
  // the prefix, under `rules`.  With `begin_at` 0 the stream stands at the
  // start of its text, where the text's opening may stand.  Otherwise the
  // reading begins at that file offset, which must be a line start (one
  // that an earlier reading gave as a line's `start` or `end`); no opening
  // stands there.
  PrefixedLineReader(TextStream* stream, const PrefixSet& set, std::size_t rest_limit,
                     const LineRules& rules = kDosTextRules, std::int64_t begin_at = 0);

  // The next such line, once its line end has been read.  Returns 1 with
  // `line` filled, 0 when the text has ended, -1 when a read failed
  // (stream_error is set).  A line that the text ends in the middle of
  // comes with what it holds.
  int next(PrefixedLine& line);

 private:
  enum class State { line_start, mid_line, matching, collecting, to_line_end, ended };

  // The patterns matched at a line start: each prefix, and at the start of
  // the text the opening followed by each prefix.
  struct Pattern {
    char bytes[2 * kMaxPrefixLength + 8];  // zero-padded for the word-wise compare
    std::size_t length;
    int prefix;
  };

  void start_matching(bool text_start);
  bool settle_quickly(const char* bytes, std::size_t at);
  void match(char c);
  void collect(char c, PrefixedLine& line, bool& delivered, std::int64_t after);
  void deliver(PrefixedLine& line, bool& delivered, std::int64_t end, State after);
  // One span of the stream's bytes, from bytes[i] on; i is where reading
  // stopped.  Returns 0 or 1, next()'s result, when the text ended, or
  // kGoOn.
  static constexpr int kGoOn = 2;
  int read_span(const ByteSpan& span, PrefixedLine& line, bool& delivered, std::size_t& i);
  int read_to_line_end(const ByteSpan& span, std::int64_t base, PrefixedLine& line, bool& delivered, std::size_t& i);
  int read_prefix_byte(const ByteSpan& span, std::int64_t base, PrefixedLine& line, bool& delivered, std::size_t& i);
  int find_line(const ByteSpan& span, std::int64_t base, std::size_t& i);

  TextStream* stream_;
  std::size_t rest_limit_;
  LineRules rules_;
  char dropped_;
  bool moved_ = true;  // the stream stands where the reading begins
  AnchorSearch search_;
  const char* block_ = nullptr;  // the span that search_ searched last
  unsigned block_fill_ = 0;
  Pattern patterns_[2 * kMaxPrefixes];
  int line_patterns_;   // those that count at any line start: the first ones
  int all_patterns_;    // with those that count at the start of the text
  // For the quick decision: the line patterns that begin with each byte,
  // and how many first bytes any two patterns share.
  unsigned first_byte_patterns_[256] = {};
  unsigned char shared_[2 * kMaxPrefixes][2 * kMaxPrefixes] = {};
  State state_;
  std::int64_t start_ = 0;  // the file offset where the line being read began
  unsigned alive_ = 0;  // the patterns that the line may still begin with
  std::size_t matched_ = 0;
  int prefix_ = 0;
  std::size_t rest_size_ = 0;
  char rest_[kMaxRest + 1] = {};
};

}  // namespace textio

#endif  // VELDOR_TEXTIO_PREFIXED_LINES_H_
