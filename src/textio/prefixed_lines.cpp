#include "textio/prefixed_lines.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace textio {

namespace {

constexpr char kEndOfText = 0x1A;

// What the search looks for: for each byte that a prefix begins with, one
// more byte that every prefix beginning with it has at the same place (the
// last, below 32, that stands only once in the part they share), and CR,
// which is dropped and so may stand before any of them.
LineStartSearch make_search(const PrefixSet& set) {
  LineStart starts[kMaxPrefixes + 1];
  int count = 0;
  for (int k = 0; k < set.count; ++k) {
    const char first = set.prefixes[k][0];
    bool seen = false;
    for (int j = 0; j < count; ++j) seen = seen || starts[j].first == first;
    if (seen) continue;
    std::size_t shared = std::strlen(set.prefixes[k]);
    for (int j = k + 1; j < set.count; ++j) {
      if (set.prefixes[j][0] != first) continue;
      std::size_t same = 0;
      while (same < shared && set.prefixes[j][same] == set.prefixes[k][same]) ++same;
      shared = same;
    }
    if (shared > 32) shared = 32;
    LineStart start{first, 0, 0};
    for (std::size_t at = shared; at-- > 1;) {
      const char* part = set.prefixes[k];
      if (std::memchr(part, part[at], shared) == part + at && std::memchr(part + at + 1, part[at], shared - at - 1) == nullptr) {
        start = {first, static_cast<unsigned char>(at), part[at]};
        break;
      }
    }
    starts[count++] = start;
  }
  starts[count++] = {'\r', 0, 0};
  return LineStartSearch(starts, count);
}

std::size_t round_up_to_word(std::size_t length) { return (length + 7) / 8 * 8; }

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

PrefixedLineReader::PrefixedLineReader(TextStream* stream, const PrefixSet& set, std::size_t rest_limit)
    : stream_(stream), rest_limit_(rest_limit < kMaxRest ? rest_limit : kMaxRest), search_(make_search(set)) {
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
  start_matching(/*text_start=*/true);
}

void PrefixedLineReader::start_matching(bool text_start) {
  const int count = text_start ? all_patterns_ : line_patterns_;
  alive_ = (1u << count) - 1;
  matched_ = 0;
  state_ = State::matching;
}

// At a line start in the middle of a block, with the whole window of every
// pattern and a byte more in the block: the raw bytes decide at once, unless
// a lone CR stands where they first differ from a pattern (the CR is
// dropped, and the bytes after it may still match).  Returns true when they
// decided: the line cannot match (mid_line), or it begins with a prefix
// (collecting, with matched_ the raw bytes that the prefix took).
bool PrefixedLineReader::settle_quickly(const char* bytes, std::size_t at) {
  unsigned alive = first_byte_patterns_[static_cast<unsigned char>(bytes[at])];
  while (alive != 0) {
    const int k = std::countr_zero(alive);
    const Pattern& pattern = patterns_[k];
    const std::size_t same = mismatch(bytes + at, pattern.bytes, pattern.length);
    if (same == pattern.length) {
      prefix_ = pattern.prefix;
      matched_ = pattern.length;
      rest_size_ = 0;
      state_ = State::collecting;
      return true;
    }
    // CR LF ends the line before the prefix could: no match.  A CR alone
    // is dropped, and the bytes after it may still match.
    if (bytes[at + same] == '\r' && bytes[at + same + 1] != '\n') return false;
    // Every pattern that shares this one's byte at `same` fails there too.
    for (unsigned rest = alive; rest != 0; rest &= rest - 1) {
      const int j = std::countr_zero(rest);
      if (shared_[k][j] > same) alive &= ~(1u << j);
    }
  }
  state_ = State::mid_line;
  return true;
}

void PrefixedLineReader::deliver(PrefixedLine& line, bool& delivered, State after) {
  line.prefix = prefix_;
  line.rest_size = rest_size_;
  std::memcpy(line.rest, rest_, rest_size_);
  line.rest[rest_size_] = '\0';
  delivered = true;
  state_ = after;
}

// One byte of the text, CRs and the 0x1A left out, while a line start is
// being matched or what follows its prefix collected.
void PrefixedLineReader::feed(char c, PrefixedLine& line, bool& delivered) {
  if (state_ == State::collecting) {
    rest_[rest_size_++] = c;
    if (c == '\n') {
      deliver(line, delivered, State::line_start);
    } else if (rest_size_ == rest_limit_) {
      deliver(line, delivered, State::mid_line);
    }
    return;
  }
  unsigned still = 0;
  for (unsigned rest = alive_; rest != 0; rest &= rest - 1) {
    const int k = std::countr_zero(rest);
    if (patterns_[k].bytes[matched_] == c) still |= 1u << k;
  }
  ++matched_;
  alive_ = still;
  if (c == '\n') {
    state_ = State::line_start;  // no prefix holds an LF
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
    state_ = State::collecting;
    if (rest_limit_ == 0) deliver(line, delivered, State::mid_line);
    return;
  }
}

int PrefixedLineReader::next(PrefixedLine& line) {
  bool delivered = false;
  while (state_ != State::ended) {
    const ByteSpan span = unread_bytes(stream_);
    if (span.size == 0) {
      if (stream_error(stream_)) return -1;
      // The text has ended: a line whose rest was being collected comes as
      // far as it goes.
      if (state_ == State::collecting) {
        deliver(line, delivered, State::ended);
        return 1;
      }
      state_ = State::ended;
      return 0;
    }
    // The search's indices count from the span's first byte: a span that
    // begins elsewhere, or holds bytes of another fill, is another block.
    if (span.bytes != block_ || span.fill != block_fill_) {
      search_.new_block();
      block_ = span.bytes;
      block_fill_ = span.fill;
    }
    const char* const bytes = span.bytes;
    const std::size_t size = span.size;
    std::size_t i = 0;
    while (i < size && !delivered) {
      if (state_ == State::matching || state_ == State::collecting) {
        const char c = bytes[i];
        if (c == kEndOfText) {
          end_text_at(stream_, i);
          const bool collecting = state_ == State::collecting;
          if (collecting) deliver(line, delivered, State::ended);
          state_ = State::ended;
          return collecting ? 1 : 0;
        }
        ++i;
        if (c != '\r') feed(c, line, delivered);
        continue;
      }
      const std::size_t at = search_.find(bytes, i, size, state_ == State::line_start);
      if (at == size) {
        state_ = bytes[size - 1] == '\n' ? State::line_start : State::mid_line;
        i = size;
        break;
      }
      if (bytes[at] == kEndOfText) {
        end_text_at(stream_, at);
        state_ = State::ended;
        return 0;
      }
      start_matching(/*text_start=*/false);
      i = at;
      if (bytes[at] != '\r' && size - at > round_up_to_word(kMaxPrefixLength) && settle_quickly(bytes, at)) {
        i = state_ == State::mid_line ? at + 1 : at + matched_;
        if (state_ == State::collecting && rest_limit_ == 0) deliver(line, delivered, State::mid_line);
      }
    }
    take_bytes(stream_, i);
    if (delivered) return 1;
  }
  return 0;
}

}  // namespace textio
