// One Unicode character to Shift-JIS (code page 932), for UTF-8 text that
// goes out where the person reads Shift-JIS.
#ifndef VELDOR_PLATFORM_POSIX_UTF8_TO_SJIS_H_
#define VELDOR_PLATFORM_POSIX_UTF8_TO_SJIS_H_

#include <cstddef>

namespace platform::posix {

class Utf8ToSjis {
 public:
  Utf8ToSjis() = default;
  ~Utf8ToSjis();
  Utf8ToSjis(const Utf8ToSjis&) = delete;
  Utf8ToSjis& operator=(const Utf8ToSjis&) = delete;

  // Writes the bytes of `point` into out[0, 2) and returns their count: a
  // printable ASCII byte or half-width kana, or a lead byte and its trail
  // byte.  Returns 0 where code page 932 has no such form of it (or the C
  // library lacks the code page).
  std::size_t convert(char32_t point, char* out);

 private:
  void* converter_ = nullptr;  // iconv_t, opened at the first call
  bool opened_ = false;
};

}  // namespace platform::posix

#endif  // VELDOR_PLATFORM_POSIX_UTF8_TO_SJIS_H_
