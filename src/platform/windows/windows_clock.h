// Today's date from the Windows clock, in local time.
#ifndef VELDOR_PLATFORM_WINDOWS_WINDOWS_CLOCK_H_
#define VELDOR_PLATFORM_WINDOWS_WINDOWS_CLOCK_H_

#include "platform/clock.h"

namespace platform::windows {

class WindowsClock : public Clock {
 public:
  Time now() override;
};

}  // namespace platform::windows

#endif  // VELDOR_PLATFORM_WINDOWS_WINDOWS_CLOCK_H_
