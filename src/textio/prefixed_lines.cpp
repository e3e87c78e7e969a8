#include "textio/prefixed_lines.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace textio {

namespace {


constexpr std::size_t round_up_to_word(std::size_t length) { return (length + 7) / 8 * 8; }

// The bytes that the quick decision may read after a line start: a
// pattern's length, and the words that a compare from inside it reads.
constexpr std::size_t kQuickWindow = round_up_to_word(kMaxPrefixLength) + 8;

// The index of the first of the `length` bytes at `text` that differs from
// `pattern`, or `length`.  Reads round_up_to_word(length) bytes of each.
std::size_t mismatch(const char* text, const char* pattern, std::size_t length) {
  for (std::size_t k = 0; k < length; k += 8) {
    std::uint64_t a;
    std::uint64_t b;
    std::memcpy(&a, text + k, 8);
    std::memcpy(&b, pattern + k, 8);
    if (a == b) continue;
    std::size_t at = k;
    if constexpr (std::endian::native == std::endian::little) {
      at += static_cast<std::size_t>(std::countr_zero(a ^ b)) / 8;
    } else {
      while (text[at] == pattern[at]) ++at;
    }
    return at < length ? at : length;
  }
  return length;
}

}  // namespace

PrefixedLineReader::PrefixedLineReader(TextStream* stream, const PrefixSet& set, std::size_t rest_limit,
                                       const LineRules& rules, std::int64_t begin_at)
    : stream_(stream),
      rest_limit_(rest_limit < kMaxRest ? rest_limit : kMaxRest),
      rules_(rules),
      dropped_(rules.dropped()),
      search_(make_anchor_plan(set.prefixes, set.count, rules)) {
  const std::size_t opening = std::strlen(set.text_opening);
  line_patterns_ = set.count;
  all_patterns_ = opening > 0 ? 2 * set.count : set.count;
  for (int k = 0; k < all_patterns_; ++k) {
    Pattern& pattern = patterns_[k];
    std::memset(pattern.bytes, 0, sizeof pattern.bytes);
    const char* prefix = set.prefixes[k % set.count];
    const std::size_t length = std::strlen(prefix);
    if (k < set.count) {
      std::memcpy(pattern.bytes, prefix, length);
      pattern.length = length;
    } else {
      std::memcpy(pattern.bytes, set.text_opening, opening);
      std::memcpy(pattern.bytes + opening, prefix, length);
      pattern.length = opening + length;
    }
    pattern.prefix = k % set.count;
  }
  for (int k = 0; k < line_patterns_; ++k) {
    first_byte_patterns_[static_cast<unsigned char>(patterns_[k].bytes[0])] |= 1u << k;
  }
  for (int k = 0; k < all_patterns_; ++k) {
    for (int j = 0; j < all_patterns_; ++j) {
      std::size_t same = 0;
      while (same < patterns_[k].length && patterns_[k].bytes[same] == patterns_[j].bytes[same]) ++same;
      shared_[k][j] = static_cast<unsigned char>(same);
    }
  }
  start_ = begin_at;
  if (begin_at != 0) moved_ = stream->read_from(begin_at) == 0;
  start_matching(/*text_start=*/begin_at == 0);
}

void PrefixedLineReader::start_matching(bool text_start) {
  const int count = text_start ? all_patterns_ : line_patterns_;
  alive_ = (1u << count) - 1;
  matched_ = 0;
  state_ = State::matching;
}

// At a line start in the middle of a block, with more than kQuickWindow
// bytes in the block from it: the raw bytes decide at once, unless a
// dropped byte that ends no line stands where they first differ from a
// pattern (the bytes after it may still match).  Returns true when they
// decided: the line begins with a prefix (collecting, with matched_ the
// raw bytes that the prefix took), or it cannot (mid_line, with matched_
// the bytes that matched a pattern's first ones, which hold no line end).
bool PrefixedLineReader::settle_quickly(const char* bytes, std::size_t at) {
  const char* const line = bytes + at;
  unsigned alive = first_byte_patterns_[static_cast<unsigned char>(line[0])];
  std::size_t same = 0;  // the line's first bytes, which every live pattern holds
  while (alive != 0) {
    const int k = std::countr_zero(alive);
    const Pattern& pattern = patterns_[k];
    same += mismatch(line + same, pattern.bytes + same, pattern.length - same);
    if (same == pattern.length) {
      prefix_ = pattern.prefix;
      matched_ = pattern.length;
      rest_size_ = 0;
      state_ = State::collecting;
      return true;
    }
    // A line end right after the dropped byte ends the line before the
    // prefix could: no match.  Another dropped byte is left out, and the
    // bytes after it may still match.
    if (line[same] == dropped_ && line[same + 1] != rules_.line_end) return false;
    // Live are the patterns that hold this one's bytes before `same` and
    // the line's byte at it.
    unsigned still = 0;
    for (unsigned rest = alive & (alive - 1); rest != 0; rest &= rest - 1) {
      const int j = std::countr_zero(rest);
      if (shared_[k][j] == same && patterns_[j].bytes[same] == line[same]) still |= 1u << j;
    }
    alive = still;
  }
  matched_ = same;
  state_ = State::mid_line;
  return true;
}

void PrefixedLineReader::deliver(PrefixedLine& line, bool& delivered, std::int64_t end, State after) {
  line.prefix = prefix_;
  line.start = start_;
  line.end = end;
  line.rest_size = rest_size_;
  std::memcpy(line.rest, rest_, rest_size_);
  line.rest[rest_size_] = '\0';
  delivered = true;
  state_ = after;
}

// One byte of a line start being matched, dropped bytes and the 0x1A left
// out.
void PrefixedLineReader::match(char c) {
  unsigned still = 0;
  for (unsigned rest = alive_; rest != 0; rest &= rest - 1) {
    const int k = std::countr_zero(rest);
    if (patterns_[k].bytes[matched_] == c) still |= 1u << k;
  }
  ++matched_;
  alive_ = still;
  if (c == rules_.line_end) {
    state_ = State::line_start;  // no prefix holds a line end
    return;
  }
  if (still == 0) {
    state_ = State::mid_line;
    return;
  }
  for (unsigned rest = still; rest != 0; rest &= rest - 1) {
    const Pattern& pattern = patterns_[std::countr_zero(rest)];
    if (pattern.length != matched_) continue;
    prefix_ = pattern.prefix;
    rest_size_ = 0;
    state_ = rest_limit_ == 0 ? State::to_line_end : State::collecting;
    return;
  }
}

// One byte of what follows the prefix, the 0x1A left out; `after` is the
// file offset right after it.
void PrefixedLineReader::collect(char c, PrefixedLine& line, bool& delivered, std::int64_t after) {
  if (c == rules_.line_end) {
    rest_[rest_size_++] = '\n';
    deliver(line, delivered, after, State::line_start);
    return;
  }
  if (c == dropped_) {
    if (!rules_.rest_ends_at_cr_or_lf) return;
    rest_[rest_size_++] = '\n';
    state_ = State::to_line_end;
    return;
  }
  rest_[rest_size_++] = c;
  if (rest_size_ == rest_limit_) state_ = State::to_line_end;
}

// Reads on to the line end of a line whose rest is complete.
int PrefixedLineReader::read_to_line_end(const ByteSpan& span, std::int64_t base, PrefixedLine& line,
                                         bool& delivered, std::size_t& i) {
  const char* const bytes = span.bytes;
  const void* found = std::memchr(bytes + i, rules_.line_end, span.size - i);
  const std::size_t end = found ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes) : span.size;
  const void* text_end = rules_.end_at_0x1A ? std::memchr(bytes + i, kEndOfText, end - i) : nullptr;
  if (text_end != nullptr) {
    stream_->end_text_at(static_cast<std::size_t>(static_cast<const char*>(text_end) - bytes));
    deliver(line, delivered, stream_->tell(), State::ended);
    return 1;
  }
  i = found ? end + 1 : span.size;
  if (found) deliver(line, delivered, base + static_cast<std::int64_t>(i), State::line_start);
  return kGoOn;
}

// One byte of a line start being matched, or of the rest being collected.
int PrefixedLineReader::read_prefix_byte(const ByteSpan& span, std::int64_t base, PrefixedLine& line,
                                         bool& delivered, std::size_t& i) {
  const char c = span.bytes[i];
  if (rules_.end_at_0x1A && c == kEndOfText) {
    stream_->end_text_at(i);
    const bool collecting = state_ == State::collecting;
    if (collecting) deliver(line, delivered, stream_->tell(), State::ended);
    state_ = State::ended;
    return collecting ? 1 : 0;
  }
  ++i;
  if (state_ == State::collecting) {
    collect(c, line, delivered, base + static_cast<std::int64_t>(i));
  } else if (c != dropped_) {
    match(c);
  }
  return kGoOn;
}

// Searches for the next line that may begin with a prefix, and starts
// matching it.
int PrefixedLineReader::find_line(const ByteSpan& span, std::int64_t base, std::size_t& i) {
  const char* const bytes = span.bytes;
  const std::size_t size = span.size;
  const std::size_t at = search_.find(bytes, i, size, state_ == State::line_start);
  if (at == size) {
    state_ = bytes[size - 1] == rules_.line_end ? State::line_start : State::mid_line;
    i = size;
    return kGoOn;
  }
  if (rules_.end_at_0x1A && bytes[at] == kEndOfText) {
    stream_->end_text_at(at);
    state_ = State::ended;
    return 0;
  }
  start_matching(/*text_start=*/false);
  start_ = base + static_cast<std::int64_t>(at);
  i = at;
  if (bytes[at] != dropped_ && size - at > kQuickWindow && settle_quickly(bytes, at)) {
    // A line that no prefix opens: the bytes that matched hold no line end.
    i = at + (matched_ > 0 ? matched_ : 1);
    if (state_ == State::collecting && rest_limit_ == 0) state_ = State::to_line_end;
  }
  return kGoOn;
}

int PrefixedLineReader::read_span(const ByteSpan& span, PrefixedLine& line, bool& delivered, std::size_t& i) {
  // The search's indices count from the span's first byte: a span that
  // begins elsewhere, or holds bytes of another fill, is another block.
  if (span.bytes != block_ || span.fill != block_fill_) {
    search_.new_block();
    block_ = span.bytes;
    block_fill_ = span.fill;
  }
  const std::int64_t base = stream_->tell();  // the file offset of bytes[0]
  while (i < span.size && !delivered) {
    int got;
    if (state_ == State::to_line_end) {
      got = read_to_line_end(span, base, line, delivered, i);
    } else if (state_ == State::matching || state_ == State::collecting) {
      got = read_prefix_byte(span, base, line, delivered, i);
    } else {
      got = find_line(span, base, i);
    }
    if (got != kGoOn) return got;
  }
  return kGoOn;
}

int PrefixedLineReader::next(PrefixedLine& line) {
  if (!moved_) return -1;
  bool delivered = false;
  while (state_ != State::ended) {
    const ByteSpan span = stream_->unread_bytes();
    if (span.size == 0) {
      if (stream_->error()) return -1;
      // The text has ended: a line whose rest was being collected comes as
      // far as it goes.
      if (state_ == State::collecting || state_ == State::to_line_end) {
        deliver(line, delivered, stream_->tell(), State::ended);
        return 1;
      }
      state_ = State::ended;
      return 0;
    }
    std::size_t i = 0;
    const int got = read_span(span, line, delivered, i);
    if (got != kGoOn) return got;
    stream_->take_bytes(i);
    if (delivered) return 1;
  }
  return 0;
}

}  // namespace textio
