// A log's line end, LF or CR, told by its text up to the host's first line
// in it (the first line that begins with one of the host's prefixes and
// ends within kToldWithin bytes after it).  Before that line stands what
// the terminal program wrote before the host's report at the login, or,
// in a log that begins in the middle of a session (a program that splits
// its logs at midnight), the session's text since then, where another
// user's line may come first.  So:
//   - a host line at the log's very start tells by the line end that ends
//     it (a CR that no LF follows, after any more CRs: CR; else LF);
//   - an LF before it with no CR right before the LF makes it LF: a log of
//     CR line ends holds none (a modem's result codes in it end in CR LF),
//     while one of LF line ends may hold CRs that no LF follows (a modem's
//     redial countdown, a progress meter);
//   - kToldBefore CRs or more before it that no LF follows, and no such
//     LF, make it CR;
//   - after fewer, CR only where the count of the whole sample says CR
//     too (line_end_from); else LF;
//   - where the first kLineEndSample bytes hold no host line, their count.
// So no byte that another user sends after that line, an LF in a log of
// CR line ends or a CR in one of LF line ends, as many as he likes, nor a
// progress meter's CRs, can make the log's lines other lines where the
// terminal program wrote its own lines before it, or the log begins with
// the host's line; and one line of his at the top of a log, however it
// ends, cannot by itself make a log of LF line ends one of CR line ends.
#ifndef VELDOR_TEXTIO_LOG_LINE_END_H_
#define VELDOR_TEXTIO_LOG_LINE_END_H_

#include <cstddef>

#include "textio/line_rules.h"
#include "textio/prefixed_lines.h"
#include "textio/text_stream.h"

namespace textio {

inline constexpr std::size_t kToldWithin = 256;
// The CRs before the host's first line, with no LF, that make a log's
// line end CR.
inline constexpr std::size_t kToldBefore = 8;

// The line end of the log whose first bytes are bytes[0, size): all of
// them, or its first kLineEndSample bytes.
char line_end_of(const char* bytes, std::size_t size, const PrefixSet& prefixes);

// The line end of the log that `stream` reads.  Reads from the file's
// start, and leaves the stream there.  Returns -1 when a read failed
// (stream_error is set).
int log_line_end(TextStream* stream, const PrefixSet& prefixes);

}  // namespace textio

#endif  // VELDOR_TEXTIO_LOG_LINE_END_H_
