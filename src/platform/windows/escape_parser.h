// The escape sequences in the program's output, taken out of the byte
// stream as the DOS console's ANSI driver took them: ESC [, parameters (
// decimal numbers between semicolons), a final byte.  The parser keeps its
// place between calls, so a sequence split between two writes is found
// whole all the same.  It knows no system call; the console acts on what
// it finds.
#ifndef VELDOR_PLATFORM_WINDOWS_ESCAPE_PARSER_H_
#define VELDOR_PLATFORM_WINDOWS_ESCAPE_PARSER_H_

#include <cstddef>

namespace platform::windows {

struct EscapeSequence {
  static constexpr int kMaxParameters = 8;

  // The parameter at `index`, or `fallback` when it is not given or 0.
  int parameter(int index, int fallback) const {
    return index < count && parameters[index] != 0 ? parameters[index] : fallback;
  }

  char final = 0;         // 'H', 'J', 'm', ...
  bool control = false;   // ESC [ opened it; else it is ESC and `final` alone
  bool foreign = false;   // bytes no ANSI-driver sequence has ('?', intermediates)
  int count = 0;          // parameters given; an empty one counts, as 0
  int parameters[kMaxParameters] = {};  // each at most 9999; those past the
                                        // eighth are dropped
};

class EscapeParser {
 public:
  enum class Piece { text, sequence, pending };

  // Takes the next piece from bytes[0, size), size > 0, and sets `taken`
  // to the count of bytes it took:
  //  - text: bytes[0, taken) are text, up to the next ESC or the end;
  //  - sequence: a sequence ended with bytes[taken - 1]; sequence() has it;
  //  - pending: the bytes belong to a sequence that has not ended.
  // A byte that cannot stand in a sequence (a control byte other than ESC,
  // a byte from 0x80) drops the sequence before it, unfinished, and is left
  // as the start of the next piece (then `taken` may be 0).  An ESC inside
  // a sequence starts a new one.
  Piece take(const char* bytes, std::size_t size, std::size_t& taken);

  // The sequence that the last take() ended.
  const EscapeSequence& sequence() const { return sequence_; }

 private:
  enum class State { text, escape, parameters };

  void start();

  State state_ = State::text;
  EscapeSequence sequence_;
  int current_ = 0;  // the parameter that digits go to
};

}  // namespace platform::windows

#endif  // VELDOR_PLATFORM_WINDOWS_ESCAPE_PARSER_H_
