/*
 * Splits a byte stream into runs of plain text and finished escape sequences, one piece for each
 * call. The state, the sequence being built and the current parameter stay in the object, so a
 * call that runs out of bytes answers pending and the next one goes on from there. The caller
 * advances by `taken` and reads a finished sequence before a later ESC resets it.
 */
#include "platform/windows/escape_parser.h"

namespace platform::windows {

namespace {

constexpr unsigned char kEscape = 0x1B;
constexpr int kLargestParameter = 9999;

}  // namespace

void EscapeParser::start() {
  state_ = State::escape;
  sequence_ = EscapeSequence{};
  current_ = 0;
}

EscapeParser::Piece EscapeParser::take(const char* bytes, std::size_t size, std::size_t& taken) {
  std::size_t i = 0;
  if (state_ == State::text) {
    while (i < size && static_cast<unsigned char>(bytes[i]) != kEscape) ++i;
    if (i > 0) {
      taken = i;
      return Piece::text;
    }
    start();
    i = 1;
  }
  for (; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == kEscape) {
      start();
      continue;
    }
    if (byte < 0x20 || byte > 0x7E) {
      // With the state back at text, even a `taken` of 0 makes progress: the next call returns
      // this byte as text.
      state_ = State::text;  // dropped; the byte is text
      taken = i;
      return Piece::pending;
    }
    if (state_ == State::escape) {
      if (byte == '[') {
        state_ = State::parameters;
        sequence_.control = true;
        continue;
      }
      sequence_.final = static_cast<char>(byte);
      state_ = State::text;
      taken = i + 1;
      return Piece::sequence;
    }
    if (byte >= '0' && byte <= '9') {
      if (sequence_.count == 0) sequence_.count = 1;
      if (current_ < EscapeSequence::kMaxParameters) {
        int& value = sequence_.parameters[current_];
        value = value * 10 + (byte - '0');
        // Capping after each digit keeps the sum at 99999 at most, so a long run of digits cannot
        // overflow.
        if (value > kLargestParameter) value = kLargestParameter;
      }
    } else if (byte == ';') {
      // In ESC[;5H the semicolon first counts the empty parameter, then raises the count to 2 for
      // the slot that 5 fills.
      if (sequence_.count == 0) sequence_.count = 1;
      if (++current_ < EscapeSequence::kMaxParameters) sequence_.count = current_ + 1;
    } else if (byte < 0x40) {
      sequence_.foreign = true;
    } else {
      sequence_.final = static_cast<char>(byte);
      state_ = State::text;
      taken = i + 1;
      return Piece::sequence;
    }
  }
  taken = size;
  return Piece::pending;
}

}  // namespace platform::windows
