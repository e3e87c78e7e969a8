// Days' terminal logs for the benchmarks, of several kinds.  The same kind
// and size always give the same bytes, exactly `size` of them.
//
// Every kind but `own` holds sessions at true line starts, a few to the
// MiB: a login line ("前回LOG OUT " and the previous logout's time), some
// traffic, a logout line ("        LOG OUT －－－ " and a time).  Between
// them stand the kind's traffic and near-misses (`前回LOG IN`, `前回LOG OUTは`,
// `        LOG IN`, a prefix after other text, other numbers of blanks),
// each with a time that no session has.  No byte is 0x1A, which the DOS
// text convention takes for the text's end.  A prefix stands nowhere but
// at line starts and after other text.
#ifndef VELDOR_BENCH_GENERATED_LOG_H_
#define VELDOR_BENCH_GENERATED_LOG_H_

#include <cstddef>
#include <span>
#include <string>

#include "log_texts.h"

enum class LogKind {
  own,          // the first generator: Shift-JIS chat, hardly a G outside the matching lines
  chat,         // English and Japanese chat, G as often as in English text with capitals
  sjis,         // Shift-JIS heavy: most lines begin with 前 (0x91 0x4F) or another kanji
  spaces8,      // most lines are or begin with 8 blanks, as the host formats them
  long4k,       // lines of about 4 KiB
  short8,       // lines of 8 bytes, CR LF included
  letters,      // text made of L, O, G, U, T, blanks and the prefixes' other bytes
  lf,           // chat with LF line ends
  random,       // bytes drawn at random from all but 0x1A
  mixed,        // chat, each line ending at random in CR LF or LF
  utf8,         // chat in UTF-8, the prefixes in UTF-8 too
  blanks,       // every line begins with a blank or more
  zen,          // every line begins with 前 (0x91 0x4F), the login prefix's first two bytes
  logouts,      // most lines hold "LOG OUT ", many as far in as a prefix holds it
};

// A log's line ends: the kind's own, or CR alone (as a log whose line end
// is CR has them: LF is then the dropped byte, and in random bytes CR and
// LF change places).
enum class LineEnds { kinds, cr };

struct LogKindInfo {
  LogKind kind;
  const char* name;  // as the command line names it
  Encoding encoding;
  const char* what;  // one line for a listing
};

// Every kind, in the order above.
extern const std::span<const LogKindInfo> kLogKinds;

// The kind named `name`, or null.
const LogKindInfo* find_log_kind(const char* name);
const LogKindInfo& log_kind_info(LogKind kind);

// A log of `kind`, `size` bytes long.
std::string make_log(LogKind kind, std::size_t size, LineEnds ends = LineEnds::kinds);

// A log of the kind `own`: CR LF lines of Shift-JIS chat, a login and a
// logout line every 4000 lines, one line in fifty longer than 89 bytes.
std::string make_log(std::size_t size, LineEnds ends = LineEnds::kinds);

#endif  // VELDOR_BENCH_GENERATED_LOG_H_
