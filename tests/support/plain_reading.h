// The plain reading of a text, the yardstick of the fast scans: every line
// is read in turn by the rules, and each that begins with a prefix is
// taken.  Used by the tests, the fuzz targets and the benchmark.
#ifndef VELDOR_TESTS_PLAIN_READING_H_
#define VELDOR_TESTS_PLAIN_READING_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/chain.h"
#include "textio/line_rules.h"

struct PlainLine {
  int prefix;
  std::int64_t start;  // the offset of the line's first byte
  std::int64_t end;    // the offset right after its line end, or where the text ended
  std::string rest;    // as PrefixedLine's rest
  bool operator==(const PlainLine&) const = default;
};

// The lines of the file `bytes` from offset `begin_at` (a line start) on
// that begin with one of `prefixes`, the text's start (offset 0) also
// after `opening`, each with at most `rest_limit` bytes of what follows.
std::vector<PlainLine> plain_prefixed_lines(std::string_view bytes, const std::vector<std::string>& prefixes,
                                            std::string_view opening, std::size_t rest_limit,
                                            const textio::LineRules& rules = textio::kDosTextRules,
                                            std::size_t begin_at = 0);

// The lines of `text` as a text stream's read_line gives them under
// `rules` into a buffer of `capacity` bytes: each with its line end (an
// LF), dropped bytes left out, a longer one in pieces of capacity - 1
// bytes, and the last without a line end where the text ends so.
std::vector<std::string> plain_lines(std::string_view text, std::size_t capacity,
                                     const textio::LineRules& rules = textio::kDosTextRules);

// A day's log read plainly for its login and logout lines (both
// encodings, an opening byte-order mark), as a run of the check takes
// them, against the recorded stamp `record`, by the log's rules:
//   - a logout line whose time begins with '*' or holds 0x1A is no logout
//     line (VELDOR.DEF could not keep that time);
//   - in the `newest` log a logout line after the last line end is left
//     out: a writer may not have ended it yet;
//   - where a line's time is the record, the log is also read from that
//     line on, and where that reading warns and the whole one does not, it
//     is the day's (a later time before the record's line, sent by another
//     user, must not lead the chain).
struct PlainDay {
  explicit PlainDay(const char* record) : chain(check::Stamp(record)) {}
  check::Chain chain;         // every login and logout
  std::string last_login;     // the last login line's time ("" for none)
  bool has_login = false;
  std::string closing;        // the last logout line's time that is one ("" for none)
  bool has_logout = false;    // a logout line stands in the log, even a forged one
};
PlainDay plain_day(std::string_view log, const char* record, const textio::LineRules& rules = textio::kDosTextRules,
                   bool newest = false);

#endif  // VELDOR_TESTS_PLAIN_READING_H_
