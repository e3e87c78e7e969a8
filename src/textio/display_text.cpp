#include "textio/display_text.h"

#include <cstdint>

namespace textio {

namespace {

bool is_lead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

bool is_trail(unsigned char byte) { return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC); }

bool is_single(unsigned char byte) { return (byte >= 0x20 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xDF); }

// Whether the bytes at `p` begin, as UTF-8, a control that a terminal
// would act on where the text goes out unconverted: a C1 control (0xC2
// 0x9B is CSI), or one of the text's direction or an invisible mark
// (U+200B to U+200F, U+202A to U+202E, U+2066 to U+2069), which would turn
// a time around or hide a part of it.  Reads three bytes.
bool makes_utf8_control(const unsigned char* p) {
  if (p[0] == 0xC2) return p[1] >= 0x80 && p[1] <= 0x9F;
  if (p[0] != 0xE2) return false;
  if (p[1] == 0x80) return (p[2] >= 0x8B && p[2] <= 0x8F) || (p[2] >= 0xAA && p[2] <= 0xAE);
  return p[1] == 0x81 && p[2] >= 0xA6 && p[2] <= 0xA9;
}

}  // namespace

std::size_t escape_for_display(const char* bytes, std::size_t size, char* out, std::size_t room, Guard guard) {
  if (room == 0) return 0;
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto* in = reinterpret_cast<const unsigned char*>(bytes);
  std::size_t used = 0;
  for (std::size_t i = 0; i < size;) {
    const unsigned char byte = in[i];
    char unit[4];
    std::size_t length = 0;
    std::size_t taken = 1;
    // A pair goes out whole only where it neither ends a UTF-8 control
    // that the byte written before it begins, nor begins one.
    const unsigned char around[3] = {used > 0 ? static_cast<unsigned char>(out[used - 1]) : std::uint8_t{0}, byte,
                                     i + 1 < size ? in[i + 1] : std::uint8_t{0}};
    const bool utf8_control = guard == Guard::utf8_controls &&
                              (makes_utf8_control(around) || (i + 2 < size && makes_utf8_control(in + i)));
    if (is_single(byte)) {
      unit[length++] = static_cast<char>(byte);
    } else if (is_lead(byte) && i + 1 < size && is_trail(in[i + 1]) && !utf8_control) {
      unit[length++] = static_cast<char>(byte);
      unit[length++] = static_cast<char>(in[i + 1]);
      taken = 2;
    } else if (byte < 0x20 || byte == 0x7F) {
      unit[length++] = '^';
      unit[length++] = byte == 0x7F ? '?' : static_cast<char>(byte + 0x40);
    } else {
      unit[length++] = '\\';
      unit[length++] = 'x';
      unit[length++] = kHex[byte >> 4];
      unit[length++] = kHex[byte & 0x0F];
    }
    if (used + length > room - 1) break;
    for (std::size_t k = 0; k < length; ++k) out[used++] = unit[k];
    i += taken;
  }
  out[used] = '\0';
  return used;
}

}  // namespace textio
