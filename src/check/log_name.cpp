/*
 * Joins four texts into a log's name and adds no separator of its own: "logs/", "NF", 20 December
 * and ".LOG" give "logs/NF1220.LOG".
 */
#include "check/log_name.h"

#include <cstring>

namespace check {

void make_date_stamp(char* stamp, int month, int day) {
  stamp[0] = static_cast<char>('0' + month / 10 % 10);
  stamp[1] = static_cast<char>('0' + month % 10);
  stamp[2] = static_cast<char>('0' + day / 10 % 10);
  stamp[3] = static_cast<char>('0' + day % 10);
  stamp[4] = '\0';
}

bool compose_log_name(const Settings& settings, const platform::Date& date, char* name) {
  char date_stamp[kDateStampSize];
  make_date_stamp(date_stamp, date.month, date.day);
  const char* parts[] = {settings.log_directory, settings.log_head, date_stamp, settings.log_tail};
  std::size_t used = 0;
  for (const char* part : parts) {
    const std::size_t length = std::strlen(part);
    // The 1 keeps room for the zero byte, so a name has at most kPathSize - 1 bytes. The test
    // comes before each copy, so nothing is written past the buffer.
    if (used + length + 1 > kPathSize) {
      name[0] = '\0';
      return false;
    }
    std::memcpy(name + used, part, length);
    used += length;
  }
  name[used] = '\0';
  return true;
}

}  // namespace check
