// A log's line end, LF or CR, told by its text up to the host's first line
// in it (the first line that begins with one of the host's prefixes and
// ends within kToldWithin bytes after it): the count of the line ends
// before that line (line_end_from), or where none comes before it, the
// one that ends it (a CR that no LF follows, after any more CRs: CR; else
// LF).  Before the host's first line stands what the terminal program
// wrote before his report at the login, or, in a log that begins in the
// middle of a session (a program that splits its logs at midnight), the
// session's text since then.  So no byte that another user sends after
// it, an LF in a log of CR line ends or a CR in one of LF line ends, as
// many as he likes, nor a progress meter's CRs, nor a CR that line noise
// put into that line, can make the log's lines other lines.  Where the
// log's first kLineEndSample bytes hold no host line, their count tells.
#ifndef VELDOR_TEXTIO_LOG_LINE_END_H_
#define VELDOR_TEXTIO_LOG_LINE_END_H_

#include <cstddef>

#include "textio/line_rules.h"
#include "textio/prefixed_lines.h"
#include "textio/text_stream.h"

namespace textio {

inline constexpr std::size_t kToldWithin = 256;

// The line end of the log whose first bytes are bytes[0, size): all of
// them, or its first kLineEndSample bytes.
char line_end_of(const char* bytes, std::size_t size, const PrefixSet& prefixes);

// The line end of the log that `stream` reads.  Reads from the file's
// start, and leaves the stream there.  Returns -1 when a read failed
// (stream_error is set).
int log_line_end(TextStream* stream, const PrefixSet& prefixes);

}  // namespace textio

#endif  // VELDOR_TEXTIO_LOG_LINE_END_H_
