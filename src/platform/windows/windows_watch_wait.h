// The wait of a watch on Windows: a tick each second, and the console's
// control events (Ctrl-C, Ctrl-Break, the window closing, logoff,
// shutdown) taken by a handler that asks the watch to end.
#ifndef VELDOR_PLATFORM_WINDOWS_WINDOWS_WATCH_WAIT_H_
#define VELDOR_PLATFORM_WINDOWS_WINDOWS_WATCH_WAIT_H_

#include "platform/watch_wait.h"

namespace platform::windows {

class WindowsWatchWait final : public WatchWait {
 public:
  void begin(const char* log_path) override;
  void watch_file(int, const char*) override {}  // the wait ticks each second
  Wake wait() override;
  void end() override;
};

}  // namespace platform::windows

#endif  // VELDOR_PLATFORM_WINDOWS_WINDOWS_WATCH_WAIT_H_
