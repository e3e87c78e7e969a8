#include "sjis.h"

#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string utf8(const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); }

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
  out.resize(out.size() - out_left);
  return out;
}
