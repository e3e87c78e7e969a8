// The lines of a text stream that begin with one of a few prefixes, in the
// DOS text convention: CRs are dropped wherever they stand, 0x1A ends the
// text, and a line ends at LF.  A prefix counts only at a true line start,
// the start of the text or right after an LF, however long the line before
// it; a few bytes that open the text (a byte-order mark) do not hide a
// prefix on its first line.
//
// Most lines of a text are passed over without being looked at one by
// one: see line_start_search.h.
#ifndef VELDOR_TEXTIO_PREFIXED_LINES_H_
#define VELDOR_TEXTIO_PREFIXED_LINES_H_

#include <cstddef>

#include "textio/line_start_search.h"
#include "textio/text_stream.h"

namespace textio {

inline constexpr int kMaxPrefixes = 6;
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
  int prefix;              // the index of the prefix that the line begins with
  std::size_t rest_size;   // the bytes in `rest`
  char rest[kMaxRest + 1];  // what follows the prefix, CRs dropped, up to and
                            // with the LF, at most the limit asked for; a
                            // zero byte after them
};

class PrefixedLineReader {
 public:
  // Reads `stream`, which stands at the start of its text, for the lines
  // that begin with one of `set`'s prefixes, each with up to `rest_limit`
  // bytes (at most kMaxRest) of what follows the prefix.
  PrefixedLineReader(TextStream* stream, const PrefixSet& set, std::size_t rest_limit);

  // The next such line.  Returns 1 with `line` filled, 0 when the text has
  // ended, -1 when a read failed (stream_error is set).  A line that the
  // text ends in the middle of comes with what it holds.
  int next(PrefixedLine& line);

 private:
  enum class State { line_start, mid_line, matching, collecting, ended };

  // The patterns matched at a line start: each prefix, and at the start of
  // the text the opening followed by each prefix.
  struct Pattern {
    char bytes[2 * kMaxPrefixLength + 8];  // zero-padded for the word-wise compare
    std::size_t length;
    int prefix;
  };

  void start_matching(bool text_start);
  bool settle_quickly(const char* bytes, std::size_t at);
  void feed(char c, PrefixedLine& line, bool& delivered);
  void deliver(PrefixedLine& line, bool& delivered, State after);

  TextStream* stream_;
  std::size_t rest_limit_;
  LineStartSearch search_;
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
  unsigned alive_ = 0;  // the patterns that the line may still begin with
  std::size_t matched_ = 0;
  int prefix_ = 0;
  std::size_t rest_size_ = 0;
  char rest_[kMaxRest + 1] = {};
};

}  // namespace textio

#endif  // VELDOR_TEXTIO_PREFIXED_LINES_H_
