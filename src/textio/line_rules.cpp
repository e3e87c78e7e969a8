#include "textio/line_rules.h"

#include <cstring>

namespace textio {

namespace {


// Counts the LFs in bytes[0, size), and the CRs that no LF follows there
// (the sample is the stream's first block, read as one).
void count_ends(const char* bytes, std::size_t size, std::size_t& lfs, std::size_t& lone_crs) {
  const char* const end = bytes + size;
  const auto next = [end](const char* at, char c) {
    return static_cast<const char*>(std::memchr(at, c, static_cast<std::size_t>(end - at)));
  };
  for (const char* at = next(bytes, '\n'); at != nullptr; at = next(at + 1, '\n')) ++lfs;
  for (const char* at = next(bytes, '\r'); at != nullptr; at = next(at + 1, '\r')) {
    if (at + 1 == end || at[1] != '\n') ++lone_crs;
  }
}

}  // namespace

char line_end_of(const char* bytes, std::size_t size) {
  std::size_t lfs = 0;
  std::size_t lone_crs = 0;
  count_ends(bytes, size, lfs, lone_crs);
  return line_end_from(lfs, lone_crs);
}

int log_line_end(TextStream* stream) {
  if (stream->read_from(0) != 0) return -1;
  std::size_t lfs = 0;
  std::size_t lone_crs = 0;
  std::size_t seen = 0;
  while (seen < kLineEndSample) {
    const ByteSpan span = stream->unread_bytes();
    if (span.size == 0) break;
    const std::size_t count = span.size < kLineEndSample - seen ? span.size : kLineEndSample - seen;
    count_ends(span.bytes, count, lfs, lone_crs);
    stream->take_bytes(count);
    seen += count;
  }
  if (stream->error() || stream->read_from(0) != 0) return -1;
  return line_end_from(lfs, lone_crs);
}

std::int64_t count_line_ends(TextStream* stream, std::int64_t up_to, const LineRules& rules) {
  if (stream->read_from(0) != 0) return -1;
  std::int64_t count = 0;
  for (std::int64_t at = 0; at < up_to;) {
    const ByteSpan span = stream->unread_bytes();
    if (span.size == 0) break;
    std::size_t size = span.size;
    if (static_cast<std::int64_t>(size) > up_to - at) size = static_cast<std::size_t>(up_to - at);
    const void* text_end = rules.end_at_0x1A ? std::memchr(span.bytes, kEndOfText, size) : nullptr;
    if (text_end != nullptr) size = static_cast<std::size_t>(static_cast<const char*>(text_end) - span.bytes);
    const char* const end = span.bytes + size;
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
    const std::int64_t start = to - kPiece > from ? to - kPiece : from;
    const auto size = static_cast<std::size_t>(to - start);
    if (stream->read_at(start, bytes, size) != 0) return -1;
    for (std::size_t i = size; i > 0; --i) {
      if (bytes[i - 1] == line_end) return start + static_cast<std::int64_t>(i);
    }
    to = start;
  }
  return from;
}

}  // namespace textio
