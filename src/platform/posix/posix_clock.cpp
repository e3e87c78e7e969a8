#include "platform/posix/posix_clock.h"

#include <ctime>

namespace platform::posix {

Time PosixClock::now() {
  const std::time_t now = std::time(nullptr);
  struct tm local;
  if (localtime_r(&now, &local) == nullptr) return Time{{1970, 1, 1}, 0, 0, 0};  // no time zone data: cannot happen on a sane system
  return Time{{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace platform::posix
