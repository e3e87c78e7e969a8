#include "textio/text_stream.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "textio/byte_search.h"

namespace textio {

namespace {

constexpr char kEndOfText = 0x1A;

bool is_special(char c) { return c == '\r' || c == '\n' || c == kEndOfText; }

// Copies the bytes of from[0, size) into to[0, size) up to the first CR,
// LF or 0x1A among them, and returns its index, or size when there is none.
// Bytes after that one may be copied too; nothing is written past to[size).
//
// The loop of read_line: sixteen bytes are copied and tested at once.  CR,
// LF and 0x1A are all below 0x1B, and in text few other bytes are (ESC is
// not), so one comparison finds every candidate and the rare other control
// byte is sorted out after.
std::size_t copy_plain(char* to, const char* from, std::size_t size) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i limit = _mm_set1_epi8(kEndOfText);
  for (; i + 16 <= size; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), v);
    auto low = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, limit), v)));
    for (; low != 0; low &= low - 1) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(low));
      if (is_special(from[at])) return at;
    }
  }
#endif
  for (; i < size; ++i) {
    if (is_special(from[i])) return i;
    to[i] = from[i];
  }
  return size;
}

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The byte of the prefix that the search for it looks for: the one least
// likely to stand in a log.  A log is mostly Shift-JIS kana and kanji,
// spaces, digits and lowercase letters; an uppercase letter is rare, and the
// rarer in English (the language of the host's menus) the better.
std::size_t rare_byte_index(const char* prefix, std::size_t length) {
  static constexpr char kRarestFirst[] = "ZQXJKVBPYGFWMUCLDRHSNIOATE";
  std::size_t best = 0;
  std::size_t best_rank = sizeof kRarestFirst;
  for (std::size_t i = 0; i < length; ++i) {
    const char* letter = std::strchr(kRarestFirst, prefix[i]);  // prefix[i] is no zero byte
    const auto rank = letter == nullptr ? sizeof kRarestFirst - 1 : static_cast<std::size_t>(letter - kRarestFirst);
    if (rank < best_rank) {
      best = i;
      best_rank = rank;
    }
  }
  return best;
}

// The line open at buffer[to], as far as buffer[from, to) shows it.
struct OpenLine {
  std::size_t begin;   // after the last LF, or `from` when there is none
  std::size_t stored;  // bytes stored by `to`: CRs are not; without an LF,
                       // counted on from the `taken` open at `from`
  bool whole;          // an LF was found: the line begins at `begin`
};

// Searches back from buffer[to] for the last LF, counting the CRs after it.
OpenLine open_line(const char* buffer, std::size_t from, std::size_t to, std::size_t taken) {
  std::size_t pos = to;
  std::size_t crs = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; pos - from >= 16; pos -= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buffer + pos - 16));
    const auto lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
    auto crs_here = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
    if (lfs != 0) {
      const auto last = static_cast<unsigned>(31 - __builtin_clz(lfs));
      crs_here >>= last;
      if (crs_here != 0) crs += static_cast<std::size_t>(std::popcount(crs_here));
      const std::size_t begin = pos - 16 + last + 1;
      return {begin, to - begin - crs, true};
    }
    if (crs_here != 0) crs += static_cast<std::size_t>(std::popcount(crs_here));
  }
#endif
  while (pos > from) {
    --pos;
    if (buffer[pos] == '\n') return {pos + 1, to - pos - 1 - crs, true};
    if (buffer[pos] == '\r') ++crs;
  }
  return {from, taken + to - from - crs, false};
}

// Walks back from buffer[at] over `count` stored bytes, passing CRs, and
// returns the index of the first of them; kNone when `from` comes first.
// With `expected`, the bytes must be expected[0, count).
std::size_t back_over(const char* buffer, std::size_t from, std::size_t at, std::size_t count, const char* expected) {
  while (count > 0) {
    if (at == from) return kNone;
    --at;
    if (buffer[at] == '\r') continue;
    --count;
    if (expected != nullptr && buffer[at] != expected[count]) return kNone;
  }
  return at;
}

// Whether the bytes from buffer[start] may begin with prefix[0, length),
// CRs left out: they do, or they agree up to `stop`, where the next read
// may go on with the rest.
bool may_begin(const char* buffer, std::size_t start, std::size_t stop, const char* prefix, std::size_t length) {
  for (std::size_t at = start, i = 0; i < length; ++at) {
    if (at == stop) return true;
    if (buffer[at] == '\r') continue;
    if (buffer[at] != prefix[i++]) return false;
  }
  return true;
}

}  // namespace

// --- TextIo ---------------------------------------------------------------

TextIo::TextIo(platform::FileSystem& files) : files_(files) {
  TextStream& out = standard_output_;
  out.files_ = &files;
  out.handle_ = files.standard_output();
  out.in_use_ = true;
  out.writable_ = true;
  out.unbuffered_ = files.is_character_device(out.handle_);
}

TextStream* TextIo::open(const char* path, platform::Access access) {
  for (TextStream& stream : streams_) {
    if (stream.in_use_) continue;
    const int handle = files_.open_existing(path, access);
    if (handle < 0) return nullptr;
    stream.files_ = &files_;
    stream.handle_ = handle;
    stream.in_use_ = true;
    stream.writable_ = access == platform::Access::read_write;
    stream.unbuffered_ = files_.is_character_device(handle);
    stream.mode_ = TextStream::Mode::idle;
    stream.end_of_file_ = false;
    stream.stream_error_ = false;
    stream.write_failed_ = false;
    stream.begin_ = 0;
    stream.end_ = 0;
    return &stream;
  }
  return nullptr;
}

TextStream* TextIo::open_for_reading(const char* path) {
  return open(path, platform::Access::read_only);
}

TextStream* TextIo::open_for_update(const char* path) {
  return open(path, platform::Access::read_write);
}

int TextIo::close_all() {
  for (TextStream& stream : streams_) {
    if (stream.in_use_) close_stream(&stream);
  }
  const bool flushed = standard_output_.flush_buffer();
  return flushed && !standard_output_.write_failed_ ? 0 : -1;
}

// --- TextStream -----------------------------------------------------------

bool TextStream::fill() {
  if (mode_ == Mode::writing && !flush_buffer()) return false;
  mode_ = Mode::reading;
  const long got = files_->read(handle_, buffer_, kStreamBufferSize);
  if (got < 0) {
    stream_error_ = true;
    return false;
  }
  if (got == 0) {
    end_of_file_ = true;
    return false;
  }
  begin_ = 0;
  end_ = static_cast<std::size_t>(got);
  return true;
}

// Passes over the pieces that read_line with room for `limit` bytes would
// deliver, as long as they cannot begin with prefix[0, length).  Returns
// true with begin_ at the start of a piece that may begin with it; false
// when the text ended or a read failed first.  Called at a piece start.
//
// Most pieces of a log are never looked at one by one.  The buffer is
// searched for 0x1A and for one byte of the prefix; only where that byte
// stands are the bytes before it tested, back to the piece start that it
// would need.  Where pieces start follows from the LFs and CRs between the
// last LF and that place, and from the piece open when the buffer was
// filled.  A piece that begins in the buffer and may go on with the prefix
// in the next one is delivered too, for read_line to finish.
bool TextStream::pass_over(const char* prefix, std::size_t length, std::size_t limit) {
  const std::size_t key = rare_byte_index(prefix, length);
  std::size_t taken = 0;  // bytes the piece open at begin_ holds so far
  for (;;) {
    if (end_of_file_ || stream_error_) return false;
    if ((begin_ == end_ || mode_ != Mode::reading) && !fill()) return false;
    const char* const buffer = buffer_;
    // The text ends at the first 0x1A; a piece may begin with the prefix
    // only where its rare byte stands, `key` bytes (and any CRs) in.
    for (std::size_t from = begin_;;) {
      const std::size_t at = find_either(buffer, from, end_, prefix[key], kEndOfText);
      if (at == end_) break;
      if (buffer[at] == kEndOfText) {
        begin_ = at + 1;  // the closing 0x1A counts as taken
        end_of_file_ = true;
        return false;
      }
      const std::size_t start = back_over(buffer, begin_, at, key, prefix);
      if (start != kNone) {
        // A 0x1A among the bytes tested is no byte of the prefix.
        if (open_line(buffer, begin_, start, taken).stored % limit == 0 && may_begin(buffer, start, end_, prefix, length)) {
          begin_ = start;
          return true;
        }
      }
      from = at + 1;
    }
    // The piece open at the end may go on with the prefix in the next read.
    const OpenLine line = open_line(buffer, begin_, end_, taken);
    taken = line.stored % limit;
    if (taken > 0 && taken < length) {
      const std::size_t start = line.whole && line.stored < limit ? line.begin : back_over(buffer, begin_, end_, taken, nullptr);
      if (start != kNone && may_begin(buffer, start, end_, prefix, length)) {
        begin_ = start;
        return true;
      }
    }
    begin_ = end_;
  }
}

// The file position stands after the bytes read ahead into the buffer; the
// first write belongs right after the last byte that reading delivered.
bool TextStream::switch_to_writing() {
  if (mode_ == Mode::reading && begin_ < end_) {
    const auto unread = static_cast<std::int64_t>(end_ - begin_);
    if (files_->seek(handle_, -unread, platform::Origin::current) < 0) {
      stream_error_ = true;
      return false;
    }
  }
  mode_ = Mode::writing;
  begin_ = 0;
  end_ = 0;
  return true;
}

bool TextStream::flush_buffer() {
  if (mode_ != Mode::writing || end_ == 0) return true;
  const long wrote = files_->write(handle_, buffer_, end_);
  const bool complete = wrote == static_cast<long>(end_);
  end_ = 0;  // bytes that failed to go out are dropped, never retried
  if (!complete) {
    stream_error_ = true;
    write_failed_ = true;
  }
  return complete;
}

bool TextStream::put_run(const char* bytes, std::size_t size) {
  while (size > 0) {
    if (end_ == kStreamBufferSize && !flush_buffer()) return false;
    std::size_t room = kStreamBufferSize - end_;
    const std::size_t n = size < room ? size : room;
    std::memcpy(buffer_ + end_, bytes, n);
    end_ += n;
    bytes += n;
    size -= n;
  }
  return true;
}

int TextStream::release() {
  int result = write_failed_ ? -1 : 0;
  if (handle_ >= 0 && files_->close(handle_) != 0) result = -1;
  handle_ = -1;
  in_use_ = false;
  mode_ = Mode::idle;
  begin_ = end_ = 0;
  return result;
}

// --- stream operations ----------------------------------------------------

char* read_line(char* buffer, int capacity, TextStream* stream) {
  if (capacity < 1) return nullptr;
  const auto limit = static_cast<std::size_t>(capacity - 1);
  std::size_t stored = 0;
  while (stored < limit) {
    // After 0x1A the buffer may still hold bytes: they are never delivered.
    if (stream->end_of_file_ || stream->stream_error_) break;
    if ((stream->begin_ == stream->end_ || stream->mode_ != TextStream::Mode::reading) && !stream->fill()) break;
    const std::size_t begin = stream->begin_;
    const std::size_t available = stream->end_ - begin;
    const std::size_t room = limit - stored;
    const std::size_t want = available < room ? available : room;
    const std::size_t plain = copy_plain(buffer + stored, stream->buffer_ + begin, want);
    stored += plain;
    stream->begin_ = begin + plain;
    // A full line leaves the CR, LF or 0x1A for the next read; an emptied
    // buffer is filled again.
    if (plain == want) continue;
    const std::size_t stop = begin + plain;
    const char special = stream->buffer_[stop];
    stream->begin_ = stop + 1;  // a dropped CR and the closing 0x1A count as taken
    if (special == '\r') {
      // CR LF, the usual line end, in one step.
      if (stop + 1 < stream->end_ && stream->buffer_[stop + 1] == '\n') {
        stream->begin_ = stop + 2;
        buffer[stored++] = '\n';
        break;
      }
      continue;
    }
    if (special == kEndOfText) {
      stream->end_of_file_ = true;
      break;
    }
    buffer[stored++] = '\n';
    break;
  }
  buffer[stored] = '\0';
  if (stored == 0 && limit > 0) return nullptr;
  return buffer;
}

char* read_line_starting(const char* prefix, char* buffer, int capacity, TextStream* stream) {
  const std::size_t length = std::strlen(prefix);
  const auto limit = static_cast<std::size_t>(capacity - 1);
  while (stream->pass_over(prefix, length, limit)) {
    char* line = read_line(buffer, capacity, stream);
    if (line == nullptr) return nullptr;
    if (std::strncmp(line, prefix, length) == 0) return line;
  }
  buffer[0] = '\0';
  return nullptr;
}

int write_text(const char* text, TextStream* stream) {
  if (stream->mode_ != TextStream::Mode::writing && !stream->switch_to_writing()) return -1;
  bool ok = true;
  while (ok && *text != '\0') {
    const char* line_end = std::strchr(text, '\n');
    const std::size_t plain = line_end ? static_cast<std::size_t>(line_end - text) : std::strlen(text);
    ok = stream->put_run(text, plain);
    text += plain;
    if (ok && *text == '\n') {
      ok = stream->put_run("\r\n", 2);
      ++text;
    }
  }
  if (ok && stream->unbuffered_) ok = stream->flush_buffer();
  return ok ? 0 : -1;
}

int flush_stream(TextStream* stream) {
  return stream->flush_buffer() ? 0 : -1;
}

int close_stream(TextStream* stream) {
  const bool flushed = stream->flush_buffer();
  const int released = stream->release();
  return flushed && released == 0 ? 0 : -1;
}

bool end_of_file(const TextStream* stream) { return stream->end_of_file_; }
bool stream_error(const TextStream* stream) { return stream->stream_error_; }

}  // namespace textio
