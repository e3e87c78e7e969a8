// A log's line end, LF or CR: the one that ends its first line that
// begins with one of the host's prefixes.  Only the host writes there: in
// a log, no other user's text comes before the host's first line (his
// report at the login), so no byte that another user sends, an LF in a
// log of CR line ends or a CR in one of LF line ends, as many as he
// likes, nor a program's progress meter, can make the log's lines other
// lines.  That line ends at a CR that no LF follows (after any more CRs):
// CR; at an LF or a CR LF: LF.  Where the log's first kLineEndSample bytes
// hold no such line, or none that ends within kToldWithin bytes after its
// prefix, their count of line ends tells (line_end_from).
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
