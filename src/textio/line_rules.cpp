/*
 * Counts line ends forward over the spans a stream has buffered, and finds the last one by reading
 * the file backward in pieces with read_at.
 */
#include "textio/line_rules.h"

#include <cstring>

namespace textio {

std::int64_t count_line_ends(TextStream* stream, std::int64_t up_to, const LineRules& rules) {
  if (stream->read_from(0) != 0) return -1;
  std::int64_t count = 0;
  for (std::int64_t at = 0; at < up_to;) {
    const ByteSpan span = stream->unread_bytes();
    // Ends the loop at the end of the text and after a failed read alike; error() tells them apart
    // below.
    if (span.size == 0) break;
    std::size_t size = span.size;
    // Keeps line ends past `up_to` out of the count when the span reaches beyond it.
    if (static_cast<std::int64_t>(size) > up_to - at) size = static_cast<std::size_t>(up_to - at);
    const void* text_end = rules.end_at_0x1A ? std::memchr(span.bytes, kEndOfText, size) : nullptr;
    if (text_end != nullptr) size = static_cast<std::size_t>(static_cast<const char*>(text_end) - span.bytes);
    const char* const end = span.bytes + size;
    // After a hit on the last byte, p equals end and memchr searches zero bytes, which ends the
    // loop.
    for (const char* p = span.bytes; (p = static_cast<const char*>(std::memchr(p, rules.line_end, end - p))); ++p) {
      ++count;
    }
    if (text_end != nullptr) {
      stream->end_text_at(size);
      break;
    }
    stream->take_bytes(size);
    at += static_cast<std::int64_t>(size);
  }
  return stream->error() ? -1 : count;
}

std::int64_t last_line_end(TextStream* stream, std::int64_t from, std::int64_t to, char line_end) {
  constexpr std::int64_t kPiece = 4096;
  char bytes[kPiece];
  while (to > from) {
    // From 0 to 10000 the pieces start at 5904, 1808 and 0, the last one shorter.
    const std::int64_t start = to - kPiece > from ? to - kPiece : from;
    const auto size = static_cast<std::size_t>(to - start);
    if (stream->read_at(start, bytes, size) != 0) return -1;
    for (std::size_t i = size; i > 0; --i) {
      // i is one past the byte found: a hit at bytes[9] with start 5904 gives 5914.
      if (bytes[i - 1] == line_end) return start + static_cast<std::int64_t>(i);
    }
    to = start;
  }
  return from;
}

}  // namespace textio
