#include "platform/posix/utf8_to_sjis.h"

#include <iconv.h>

namespace platform::posix {

namespace {

// The UTF-8 bytes of `point` (below 0x110000) into out; their count.
std::size_t encode(char32_t point, char* out) {
  if (point < 0x80) {
    out[0] = static_cast<char>(point);
    return 1;
  }
  if (point < 0x800) {
    out[0] = static_cast<char>(0xC0 | (point >> 6));
    out[1] = static_cast<char>(0x80 | (point & 0x3F));
    return 2;
  }
  if (point < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (point >> 12));
    out[1] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (point & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (point >> 18));
  out[1] = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (point & 0x3F));
  return 4;
}

bool is_lead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

bool is_trail(unsigned char byte) { return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC); }

// One character of Shift-JIS that a screen shows as such: never a control.
bool is_shown_character(const unsigned char* bytes, std::size_t size) {
  if (size == 1) return (bytes[0] >= 0x20 && bytes[0] <= 0x7E) || (bytes[0] >= 0xA1 && bytes[0] <= 0xDF);
  return size == 2 && is_lead(bytes[0]) && is_trail(bytes[1]);
}

}  // namespace

Utf8ToSjis::~Utf8ToSjis() {
  if (converter_) iconv_close(static_cast<iconv_t>(converter_));
}

std::size_t Utf8ToSjis::convert(char32_t point, char* out) {
  if (!opened_) {
    opened_ = true;
    // CP932, not glibc's SHIFT_JIS: it has the NEC and IBM extensions.
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd != reinterpret_cast<iconv_t>(-1)) converter_ = cd;
  }
  if (!converter_ || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  char in[4];
  char* in_ptr = in;
  std::size_t in_left = encode(point, in);
  char converted[8];
  char* out_ptr = converted;
  std::size_t out_left = sizeof converted;
  iconv_t cd = static_cast<iconv_t>(converter_);
  const bool failed = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  const auto size = static_cast<std::size_t>(out_ptr - converted);
  if (failed || in_left != 0 || !is_shown_character(reinterpret_cast<const unsigned char*>(converted), size)) return 0;
  for (std::size_t i = 0; i < size; ++i) out[i] = converted[i];
  return size;
}

}  // namespace platform::posix
