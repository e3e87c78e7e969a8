#include "platform/posix/sjis_to_utf8.h"

#include <iconv.h>
#include <locale.h>

#include <cstring>
#include <cwchar>

namespace platform::posix {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

bool is_lead(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Trail bytes overlap ASCII and the lead bytes: 0x5C is a backslash alone but may end a pair.
// Hence text can only be sorted from its start onward.
bool is_trail(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

bool is_half_width_kana(unsigned char byte) { return byte >= 0xA1 && byte <= 0xDF; }

std::size_t put_replacement(char* out) {
  std::memcpy(out, kReplacement, 3);
  return 3;
}

}  // namespace

SjisToUtf8::SjisToUtf8(bool keep_widths)
    : converter_(nullptr), widths_(nullptr), pending_(-1), keep_widths_(keep_widths), opened_(false) {}

void SjisToUtf8::open() {
  if (opened_) return;
  opened_ = true;
  // glibc's "SHIFT_JIS" lacks the NEC and IBM extensions that Japanese PC
  // text uses; CP932 has them.
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd != reinterpret_cast<iconv_t>(-1)) converter_ = cd;
  if (keep_widths_) widths_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
}

SjisToUtf8::~SjisToUtf8() {
  if (converter_) iconv_close(static_cast<iconv_t>(converter_));
  if (widths_) freelocale(static_cast<locale_t>(widths_));
}

// One character of one or two bytes, already known to have the right shape.
std::size_t SjisToUtf8::convert_unit(const unsigned char* unit, std::size_t size, char* out) {
  // Without a converter, everything but ASCII comes out as U+FFFD.
  if (!converter_) return put_replacement(out);
  char in[2];
  std::memcpy(in, unit, size);
  char* in_ptr = in;
  std::size_t in_left = size;
  char* out_ptr = out;
  std::size_t out_left = 3;  // code page 932 maps into the BMP: at most 3 bytes
  iconv_t cd = static_cast<iconv_t>(converter_);
  if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) {
    // Puts the converter back in its initial state, so that the failed unit does not affect the
    // next.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return put_replacement(out);
  }
  return static_cast<std::size_t>(out_ptr - out);
}

// A double-byte character: two columns on the DOS console.
std::size_t SjisToUtf8::convert_pair(const unsigned char* pair, char* out) {
  std::size_t written = convert_unit(pair, 2, out);
  if (!keep_widths_) return written;
  // uselocale changes the calling thread only; the earlier locale is put back below.
  const locale_t own = widths_ ? uselocale(static_cast<locale_t>(widths_)) : nullptr;
  std::mbstate_t state{};
  wchar_t wide;
  const std::size_t used = std::mbrtowc(&wide, out, written, &state);
  // The length test comes first: when mbrtowc fails, `wide` was not set and must not be read.
  const bool narrow = used == written && wcwidth(wide) == 1;
  if (own) uselocale(own);
  // For 0x81 0x99 (☆), three bytes of UTF-8 and this blank make four.
  if (narrow) out[written++] = ' ';
  return written;
}

std::size_t SjisToUtf8::feed(const char* in, std::size_t size, char* out) {
  open();
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(in);
  std::size_t written = 0;
  std::size_t i = 0;
  if (pending_ >= 0 && size > 0) {
    const unsigned char pair[2] = {static_cast<unsigned char>(pending_), bytes[0]};
    pending_ = -1;
    if (is_trail(pair[1])) {
      written += convert_pair(pair, out);
      i = 1;
    } else {
      // The lead byte stands alone; the byte after it starts afresh.
      written += put_replacement(out);
    }
  }
  while (i < size) {
    const unsigned char byte = bytes[i];
    if (byte < 0x80) {
      out[written++] = static_cast<char>(byte);
      ++i;
    } else if (is_half_width_kana(byte)) {
      written += convert_unit(bytes + i, 1, out + written);
      ++i;
    } else if (!is_lead(byte)) {
      written += put_replacement(out + written);
      ++i;
    } else if (i + 1 == size) {
      pending_ = byte;
      ++i;
    } else if (is_trail(bytes[i + 1])) {
      written += convert_pair(bytes + i, out + written);
      i += 2;
    } else {
      written += put_replacement(out + written);
      ++i;
    }
  }
  return written;
}

std::size_t SjisToUtf8::finish(char* out) {
  if (pending_ < 0) return 0;
  // Cleared, so a second call writes nothing and the object can take a new text.
  pending_ = -1;
  return put_replacement(out);
}

}  // namespace platform::posix
