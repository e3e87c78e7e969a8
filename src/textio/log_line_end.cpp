#include "textio/log_line_end.h"

#include <cstring>

#include "textio/end_tally.h"

namespace textio {

namespace {

constexpr int kNotTold = 0;
constexpr int kMore = 1;  // the bytes at hand end before the line tells
// The bytes of a line that may tell: the longest prefix, the rest up to
// its line end, and a byte after a run of CRs.
constexpr std::size_t kWindow = kMaxPrefixLength + kToldWithin + 1;

bool ends_line(char c) { return c == '\n' || c == '\r'; }

// What the line that begins at `line` tells, `size` of its bytes at hand
// (`all`: no more follow them in the file): '\n' or '\r'; kNotTold where
// it begins with no prefix, or does not end within kToldWithin bytes
// after it; kMore where the bytes at hand end first.
int line_tells(const char* line, std::size_t size, bool all, const PrefixSet& prefixes) {
  for (int k = 0; k < prefixes.count; ++k) {
    const std::size_t length = std::strlen(prefixes.prefixes[k]);
    if (std::memcmp(line, prefixes.prefixes[k], size < length ? size : length) != 0) continue;
    if (size < length) return all ? kNotTold : kMore;
    const std::size_t stop = size < length + kToldWithin ? size : length + kToldWithin;
    for (std::size_t at = length; at < stop; ++at) {
      if (line[at] == '\n') return '\n';
      if (line[at] != '\r') continue;
      while (at < size && line[at] == '\r') ++at;
      if (at == size) return all ? '\r' : kMore;
      return line[at] == '\n' ? '\n' : '\r';
    }
    return stop == size && !all ? kMore : kNotTold;
  }
  return kNotTold;
}

// Where the text's first line begins after the bytes that may open it.
std::size_t opening_size(const char* bytes, std::size_t size, const PrefixSet& prefixes) {
  const std::size_t length = std::strlen(prefixes.text_opening);
  return length > 0 && length <= size && std::memcmp(bytes, prefixes.text_opening, length) == 0 ? length : 0;
}

// Whether a line begins at bytes[at] of a span whose first byte is at a
// line start (`span_starts_line`); at the text's start, also after the
// bytes that open it (`opened`).
bool line_starts(const char* bytes, std::size_t at, bool span_starts_line, std::size_t opened) {
  if (at == 0) return span_starts_line;
  return ends_line(bytes[at - 1]) || (opened > 0 && at == opened);
}

// Counts the LFs in bytes[0, size) that no CR comes right before (`cr_before`:
// the byte before them is a CR).
std::size_t bare_lfs(const char* bytes, std::size_t size, bool cr_before) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < size; ++at) {
    if (bytes[at] == '\n' && !(at == 0 ? cr_before : bytes[at - 1] == '\r')) ++count;
  }
  return count;
}

// Counts the LFs in bytes[0, size), and the CRs that no LF follows there.
void count_ends(const char* bytes, std::size_t size, std::size_t& lfs, std::size_t& lone_crs) {
  const EndTally tally = tally_ends(bytes, size);
  lfs += tally.lfs;
  lone_crs += tally.lone_crs;
}

// What the sample tells of its first host line.
struct FirstHostLine {
  int told = kNotTold;  // its own line end, where there is one
  bool at_start = false;
  std::size_t lfs = 0;       // before it
  std::size_t bare_lfs = 0;  // before it, with no CR right before them
  std::size_t lone_crs = 0;  // before it
};

// The log's line end: at the log's start, the host's first line's own;
// after an LF with no CR right before it, LF (a log of CR line ends holds
// none, though a modem's result codes in it end in CR LF; a log of LF
// line ends may hold CRs that no LF follows: a modem's redial countdown,
// a progress meter); after a few CRs that no LF follows and no such LF,
// CR; after fewer (another user's line may lead a log that begins in the
// middle of a session), CR only where the sample's count says so too;
// without such a line, the sample's count.
char decide(const FirstHostLine& first, std::size_t lfs, std::size_t lone_crs) {
  const char counted = line_end_from(lfs, lone_crs);
  if (first.told == kNotTold) return counted;
  if (first.at_start) return static_cast<char>(first.told);
  if (first.bare_lfs > 0) return '\n';
  return first.lone_crs >= kToldBefore ? '\r' : counted;
}

}  // namespace

char line_end_of(const char* bytes, std::size_t size, const PrefixSet& prefixes) {
  if (size > kLineEndSample) size = kLineEndSample;
  const std::size_t opened = opening_size(bytes, size, prefixes);
  FirstHostLine first;
  for (std::size_t at = 0; at < size; ++at) {
    if (!line_starts(bytes, at, true, opened)) continue;
    const int told = line_tells(bytes + at, size - at, true, prefixes);
    if (told != '\n' && told != '\r') continue;
    first.told = told;
    first.at_start = at == opened;
    count_ends(bytes, at, first.lfs, first.lone_crs);
    first.bare_lfs = bare_lfs(bytes, at, false);
    break;
  }
  std::size_t lfs = 0;
  std::size_t lone_crs = 0;
  count_ends(bytes, size, lfs, lone_crs);
  return decide(first, lfs, lone_crs);
}

int log_line_end(TextStream* stream, const PrefixSet& prefixes) {
  if (stream->read_from(0) != 0) return -1;
  std::size_t lfs = 0;
  std::size_t lone_crs = 0;
  FirstHostLine first;
  bool looking = true;  // for the host's first line
  std::size_t bare = 0;
  bool cr_before = false;  // the last byte of the span before
  std::size_t seen = 0;
  std::size_t opened = 0;
  bool starts_line = true;
  while (seen < kLineEndSample) {
    const ByteSpan span = stream->unread_bytes();
    if (span.size == 0) break;
    const std::size_t count = span.size < kLineEndSample - seen ? span.size : kLineEndSample - seen;
    if (seen == 0) opened = opening_size(span.bytes, count, prefixes);
    for (std::size_t at = 0; looking && at < count; ++at) {
      if (!line_starts(span.bytes, at, starts_line, seen == 0 ? opened : 0)) continue;
      int told = line_tells(span.bytes + at, span.size - at, false, prefixes);
      if (told == kMore) {
        // A line that runs on past the bytes at hand: its first bytes,
        // read apart from the stream.
        char window[kWindow];
        const auto place = static_cast<std::int64_t>(seen + at);
        const std::int64_t length = stream->length();
        std::size_t size = kWindow;
        if (length >= 0 && length - place < static_cast<std::int64_t>(size)) {
          size = static_cast<std::size_t>(length - place);
        }
        if (length < 0 || stream->read_at(place, window, size) != 0) return -1;
        told = line_tells(window, size, true, prefixes);
      }
      if (told != '\n' && told != '\r') continue;
      first.told = told;
      first.at_start = seen + at == opened;
      first.lfs = lfs;
      first.lone_crs = lone_crs;
      count_ends(span.bytes, at, first.lfs, first.lone_crs);
      first.bare_lfs = bare + bare_lfs(span.bytes, at, cr_before);
      looking = false;
    }
    count_ends(span.bytes, count, lfs, lone_crs);
    if (looking) bare += bare_lfs(span.bytes, count, cr_before);
    cr_before = span.bytes[count - 1] == '\r';
    starts_line = ends_line(span.bytes[count - 1]);
    stream->take_bytes(count);
    seen += count;
  }
  if (stream->error() || stream->read_from(0) != 0) return -1;
  return decide(first, lfs, lone_crs);
}

}  // namespace textio
