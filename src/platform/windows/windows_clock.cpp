#include "platform/windows/windows_clock.h"

#include <windows.h>

namespace platform::windows {

Date WindowsClock::today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return Date{now.wYear, now.wMonth, now.wDay};
}

}  // namespace platform::windows
