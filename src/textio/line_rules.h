// How a text is cut into lines: which byte ends a line, which byte is
// dropped wherever it stands, and whether 0x1A ends the text.
//
// VELDOR.DEF is DOS text: a line ends at LF, CRs are dropped and 0x1A ends
// it.  A log is read with 0x1A as an ordinary byte, and with the line end
// that log_line_end.h tells (where it is CR, LFs are dropped).
#ifndef VELDOR_TEXTIO_LINE_RULES_H_
#define VELDOR_TEXTIO_LINE_RULES_H_

#include <cstddef>
#include <cstdint>

#include "textio/text_stream.h"

namespace textio {

struct LineRules {
  bool end_at_0x1A;  // a 0x1A ends the text; else it is a byte like any other
  char line_end;     // '\n' (CRs are dropped) or '\r' (LFs are dropped)
  // What follows a line's prefix ends at a CR as at an LF, wherever it
  // stands; else only at the line end (the dropped byte is left out).
  bool rest_ends_at_cr_or_lf;

  // The byte that is dropped wherever it stands: the other of CR and LF.
  char dropped() const { return line_end == '\n' ? '\r' : '\n'; }
};

// The DOS text convention: VELDOR.DEF's, and the logs' until they are read
// with log_rules.
inline constexpr LineRules kDosTextRules{true, '\n', false};

// A log's rules, with the line end that log_line_end found.
constexpr LineRules log_rules(char line_end) { return {false, line_end, true}; }

// The bytes from the start of a log that decide its line end.
inline constexpr std::size_t kLineEndSample = 64 * 1024;

// The line end that the count of a log's line ends in its first
// kLineEndSample bytes gives, where no line of the host's there tells it:
// '\r' where they hold more than twice as many CRs that no LF follows as
// LFs, else '\n'.
constexpr char line_end_from(std::size_t lfs, std::size_t lone_crs) { return lone_crs > 2 * lfs ? '\r' : '\n'; }

// How many line ends the text of `stream` holds before file offset
// `up_to`, under `rules` (a 0x1A that ends the text ends the count): the
// line that begins at `up_to` is line count + 1.  Reads from the file's
// start; reading goes on after the bytes counted.  Returns -1 when a read
// failed.
std::int64_t count_line_ends(TextStream* stream, std::int64_t up_to, const LineRules& rules);

// The file offset right after the last `line_end` byte among bytes
// [from, to) of the stream's file, for a reader that takes only lines
// whose end has arrived; `from` when none of them is one.  Reading the text
// afterwards goes on from where the stream stood.  Returns -1 when a read
// failed.
std::int64_t last_line_end(TextStream* stream, std::int64_t from, std::int64_t to, char line_end);

}  // namespace textio

#endif  // VELDOR_TEXTIO_LINE_RULES_H_
