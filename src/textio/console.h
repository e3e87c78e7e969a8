// Printing to the console: standard output as a text stream.  Escape
// sequences, BEL and Shift-JIS bytes pass unchanged; each LF goes out as
// CR LF.
#ifndef VELDOR_TEXTIO_CONSOLE_H_
#define VELDOR_TEXTIO_CONSOLE_H_

#include <cstdint>
#include <initializer_list>

#include "textio/text_stream.h"

namespace textio {

// One value for print_format: a 16-bit integer for %d or a text for %s.
struct FormatValue {
  FormatValue(std::int16_t number) : number(number), text(nullptr) {}  // NOLINT: implicit by design
  FormatValue(const char* text) : number(0), text(text) {}             // NOLINT: implicit by design
  std::int16_t number;
  const char* text;
};

class Console {
 public:
  explicit Console(TextStream& output) : output_(output) {}

  // Writes `text`, as one write on a console when it fits the stream's
  // buffer; adds no line end.  Returns 0, or -1 when writing failed.
  int print_text(const char* text);

  // Writes `text` and then one LF.  Returns 0, or -1 when writing failed.
  int print_line(const char* text);

  // Writes `format` with each "%d" replaced by the next value, a number, in
  // decimal without leading zeros or blanks, and each "%s" by the next
  // value, a text.  Every other byte goes out unchanged, "%" with the rest.
  // A conversion without a value of its kind is written as it stands.
  // The formatted text reaches the stream as one text, so a console gets it
  // in one write; one longer than 256 bytes goes in pieces, none of them
  // cut inside an escape sequence of up to 32 bytes.  Returns 0, or -1 when
  // writing failed.
  int print_format(const char* format, std::initializer_list<FormatValue> values);

  // Hands everything printed so far to the device.  Returns 0 or -1.
  int flush() { return output_.flush(); }

 private:
  TextStream& output_;
};

}  // namespace textio

#endif  // VELDOR_TEXTIO_CONSOLE_H_
