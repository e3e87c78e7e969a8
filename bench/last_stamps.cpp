#include "last_stamps.h"

#include <cstring>

#include "check/chain.h"
#include "check/stamp.h"

namespace {

constexpr std::size_t kStampBytes = 22;

// Takes the stamp from `line` when it begins with `prefix`.
bool take_stamp(const std::string& line, const char* prefix, bool* found, std::string* stamp) {
  const std::size_t length = std::strlen(prefix);
  if (line.compare(0, length, prefix) != 0) return false;
  std::string rest = line.substr(length, kStampBytes);
  rest.resize(std::strlen(rest.c_str()));  // a zero byte ends it
  *found = true;
  *stamp = rest;
  return true;
}

}  // namespace

LastStamps last_stamps(std::string_view log, Encoding encoding, const char* record) {
  LastStamps stamps;
  check::Chain chain{check::Stamp(record)};
  const std::size_t text_end = log.find('\x1A');
  const std::string_view text = log.substr(0, text_end);
  const char* previous = kPreviousLogoutPrefix.in(encoding);
  const char* logout = kLogoutPrefix.in(encoding);
  std::string line;
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    // Only a line whose first byte stored may be a prefix's is looked at.
    const char first = begin < end ? text[begin] : '\n';
    if (first == previous[0] || first == logout[0] || first == '\r') {
      line.clear();
      for (std::size_t at = begin; at < end; ++at) {
        if (text[at] != '\r') line += text[at];
      }
      if (take_stamp(line, previous, &stamps.has_previous_logout, &stamps.previous_logout)) {
        chain.login(check::Stamp(stamps.previous_logout.c_str()), {});
      }
      std::string closing;
      bool found = false;
      if (take_stamp(line, logout, &found, &closing)) {
        stamps.has_logout = true;
        stamps.logout = closing;
        chain.logout(check::Stamp(closing.c_str()), {});
      }
    }
    begin = end + 1;
  }
  chain.finish();
  stamps.shown_host = chain.shown().host.text();
  if (!stamps.shown_host.empty() && stamps.shown_host.back() == '\n') stamps.shown_host.pop_back();
  return stamps;
}
