#include "check/log_name.h"

#include <cstring>

namespace check {

namespace {

// Appends `part` up to its LF to name[0, used).  The parts are short
// fields of the run state: the whole name fits kPathSize.
void append_part(char* name, std::size_t& used, const char* part) {
  const char* newline = std::strchr(part, '\n');
  const std::size_t length = newline ? static_cast<std::size_t>(newline - part) : std::strlen(part);
  std::memcpy(name + used, part, length);
  used += length;
  name[used] = '\0';
}

}  // namespace

void make_date_stamp(char* stamp, int month, int day) {
  stamp[0] = static_cast<char>('0' + month / 10 % 10);
  stamp[1] = static_cast<char>('0' + month % 10);
  stamp[2] = static_cast<char>('0' + day / 10 % 10);
  stamp[3] = static_cast<char>('0' + day % 10);
  stamp[4] = '\0';
}

void compose_log_name(const RunState& state, const char* date_stamp, char* name) {
  static_assert(kLogDirectorySize + 2 * kNamePartSize + kDateStampSize <= kPathSize);
  std::size_t used = 0;
  name[0] = '\0';
  append_part(name, used, state.log_directory);
  append_part(name, used, state.log_head);
  append_part(name, used, date_stamp);
  append_part(name, used, state.log_tail);
}

}  // namespace check
