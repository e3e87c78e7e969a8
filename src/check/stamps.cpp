#include "check/stamps.h"

#include <cstring>

namespace check {

void cut_at_newline(char* text) {
  char* newline = std::strchr(text, '\n');
  if (newline) *newline = '\0';
}

bool copy_text(char* dest, std::size_t size, const char* source) {
  const std::size_t length = std::strlen(source);
  if (length + 1 > size) return false;
  std::memcpy(dest, source, length + 1);
  return true;
}

int compare_stamps(const char* a, const char* b) {
  // A stamp that was cut at 22 bytes on its log line has no LF, the same
  // time recorded in the settings file has one: both end at either.
  auto unit = [](const char* s, std::size_t i) -> int {
    const auto c = static_cast<unsigned char>(s[i]);
    return c == '\n' ? 0 : c;
  };
  for (std::size_t i = 0;; ++i) {
    const int x = unit(a, i);
    const int y = unit(b, i);
    if (x != y || x == 0) return x - y;
  }
}

bool is_empty_stamp(const char* stamp) { return stamp[0] == '\0' || stamp[0] == '\n'; }

bool same_form(const char* a, const char* b) {
  auto ended = [](char c) { return c == '\0' || c == '\n'; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  for (std::size_t i = 0;; ++i) {
    if (ended(a[i]) || ended(b[i])) return ended(a[i]) && ended(b[i]);
    if (digit(a[i]) ? !digit(b[i]) : a[i] != b[i]) return false;
  }
}

}  // namespace check
