// Today's date from the system clock, in the local time zone.
#ifndef VELDOR_PLATFORM_POSIX_POSIX_CLOCK_H_
#define VELDOR_PLATFORM_POSIX_POSIX_CLOCK_H_

#include "platform/clock.h"

namespace platform::posix {

class PosixClock : public Clock {
 public:
  Time now() override;
};

}  // namespace platform::posix

#endif  // VELDOR_PLATFORM_POSIX_POSIX_CLOCK_H_
