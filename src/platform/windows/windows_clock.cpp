/*
 * Fills a Time from one reading of the clock, so its fields agree.
 */
#include "platform/windows/windows_clock.h"

#include <windows.h>

namespace platform::windows {

Time WindowsClock::now() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return Time{{now.wYear, now.wMonth, now.wDay}, now.wHour, now.wMinute, now.wSecond};
}

}  // namespace platform::windows
