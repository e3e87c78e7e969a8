#include "textio/console.h"

#include <cstring>

namespace textio {

namespace {

// Writes `number` in decimal into `out` (at least 7 bytes) with its terminator.
void format_decimal(std::int16_t number, char* out) {
  char digits[6];
  int count = 0;
  int value = number;
  const bool negative = value < 0;
  if (negative) value = -value;  // fits: int is wider than 16 bits
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  if (negative) *out++ = '-';
  while (count > 0) *out++ = digits[--count];
  *out = '\0';
}

// Collects a formatted text and hands it to the stream in one write_text.
// On a console that is one write, and a console that takes escape
// sequences apart write by write sees each sequence whole.  A
// text longer than the buffer goes in pieces; each cut is made before the
// last ESC of the buffer's final kLongestSequence bytes, so a sequence of up
// to that length is never split.
class Composer {
 public:
  explicit Composer(TextStream& stream) : stream_(stream) {}

  void put(char c) {
    if (used_ == kSize) cut();
    text_[used_++] = c;
  }
  void put(const char* text) {
    while (*text != '\0') put(*text++);
  }

  // Writes what is left.  Returns 0, or -1 when any write failed.
  int finish() {
    write_start(used_);
    return result_;
  }

 private:
  // 256 bytes are 512 at most once each LF is CR LF: they fit the stream's
  // buffer, which an unbuffered stream empties at every write_text.
  static constexpr std::size_t kSize = 256;
  static constexpr std::size_t kLongestSequence = 32;
  static_assert(2 * kSize <= kStreamBufferSize);

  void cut() {
    std::size_t at = used_;
    for (std::size_t i = used_ - 1; i >= used_ - kLongestSequence; --i) {
      if (text_[i] == '\x1B') {
        at = i;
        break;
      }
    }
    write_start(at);
  }

  // Writes text_[0, count) and moves the rest to the front.
  void write_start(std::size_t count) {
    const char kept = text_[count];
    text_[count] = '\0';
    if (count > 0 && stream_.write_text(text_) != 0) result_ = -1;
    text_[count] = kept;
    std::memmove(text_, text_ + count, used_ - count);
    used_ -= count;
  }

  TextStream& stream_;
  char text_[kSize + 1] = {};
  std::size_t used_ = 0;
  int result_ = 0;
};

}  // namespace

int Console::print_text(const char* text) { return output_.write_text(text); }

int Console::print_line(const char* text) {
  const int wrote = output_.write_text(text);
  return output_.write_text("\n") == 0 && wrote == 0 ? 0 : -1;
}

int Console::print_format(const char* format, std::initializer_list<FormatValue> values) {
  Composer text(output_);
  const FormatValue* next = values.begin();
  for (const char* p = format; *p != '\0'; ++p) {
    const bool conversion = p[0] == '%' && (p[1] == 'd' || p[1] == 's');
    const bool has_value = next != values.end() && (p[1] == 'd' ? next->text == nullptr : next->text != nullptr);
    if (!conversion || !has_value) {
      text.put(*p);
      continue;
    }
    if (p[1] == 'd') {
      char number[8];
      format_decimal(next->number, number);
      text.put(number);
    } else {
      text.put(next->text);
    }
    ++next;
    ++p;
  }
  return text.finish();
}

}  // namespace textio
