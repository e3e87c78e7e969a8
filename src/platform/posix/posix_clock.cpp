#include "platform/posix/posix_clock.h"

#include <ctime>

namespace platform::posix {

Date PosixClock::today() {
  const std::time_t now = std::time(nullptr);
  struct tm local;
  if (localtime_r(&now, &local) == nullptr) return Date{1970, 1, 1};  // no time zone data: cannot happen on a sane system
  return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace platform::posix
