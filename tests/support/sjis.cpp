/*
 * Turns UTF-8 test literals into code page 932 bytes, through the Windows API by way of UTF-16 or
 * through iconv directly, and aborts when the conversion fails.
 */
#include "sjis.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string utf8(const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); }

#if defined(_WIN32)

std::string sjis(const char8_t* text) {
  const std::string in = utf8(text);
  // UTF-8 never needs more UTF-16 units than it has bytes, so this is large enough.
  std::wstring wide(in.size() + 1, L'\0');
  const int wide_length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, in.data(), static_cast<int>(in.size()),
                                              wide.data(), static_cast<int>(wide.size()));
  std::string out(in.size() * 2 + 1, '\0');
  BOOL lost = FALSE;
  // The empty text is handled apart because the API reports a zero length as an error, with the
  // same 0 that marks a failure.
  const int length = in.empty() ? 0
                                : WideCharToMultiByte(932, 0, wide.data(), wide_length, out.data(),
                                                      static_cast<int>(out.size()), nullptr, &lost);
  // `lost` is set when a character was replaced by the default one, which the length alone would
  // not show.
  if ((!in.empty() && length <= 0) || lost) {
    std::fprintf(stderr, "no Shift-JIS for test text: %s\n", in.c_str());
    std::abort();
  }
  out.resize(static_cast<std::size_t>(length));
  return out;
}

#else

std::string sjis(const char8_t* text) {
  std::string in = utf8(text);
  std::string out(in.size() * 2 + 1, '\0');
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::perror("iconv_open CP932");
    std::abort();
  }
  char* in_ptr = in.data();
  std::size_t in_left = in.size();
  char* out_ptr = out.data();
  std::size_t out_left = out.size();
  if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) {
    std::fprintf(stderr, "no Shift-JIS for test text: %s\n", in.c_str());
    std::abort();
  }
  iconv_close(cd);
  // iconv counts `out_left` down as it writes: six bytes of UTF-8 get a buffer of 13, and four
  // bytes written leave 9, so 13 - 9 = 4 are kept.
  out.resize(out.size() - out_left);
  return out;
}

#endif
