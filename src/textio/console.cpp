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

}  // namespace

int Console::print_text(const char* text) { return write_text(text, &output_); }

int Console::print_line(const char* text) {
  const int wrote = write_text(text, &output_);
  return write_text("\n", &output_) == 0 && wrote == 0 ? 0 : -1;
}

int Console::print_format(const char* format, std::initializer_list<FormatValue> values) {
  const FormatValue* next = values.begin();
  int result = 0;
  // The format is written in pieces between conversions; each piece is
  // copied into `piece` so that write_text sees a terminated text.
  char piece[64];
  std::size_t used = 0;
  auto flush_piece = [&]() {
    piece[used] = '\0';
    if (used > 0 && write_text(piece, &output_) != 0) result = -1;
    used = 0;
  };
  for (const char* p = format; *p != '\0'; ++p) {
    const bool conversion = p[0] == '%' && (p[1] == 'd' || p[1] == 's');
    const bool has_value = next != values.end() && (p[1] == 'd' ? next->text == nullptr : next->text != nullptr);
    if (conversion && has_value) {
      flush_piece();
      if (p[1] == 'd') {
        char number[8];
        format_decimal(next->number, number);
        if (write_text(number, &output_) != 0) result = -1;
      } else if (write_text(next->text, &output_) != 0) {
        result = -1;
      }
      ++next;
      ++p;
      continue;
    }
    if (used == sizeof piece - 1) flush_piece();
    piece[used++] = *p;
  }
  flush_piece();
  return result;
}

}  // namespace textio
