// The services of a Windows system.
#ifndef VELDOR_PLATFORM_WINDOWS_WINDOWS_HOST_H_
#define VELDOR_PLATFORM_WINDOWS_WINDOWS_HOST_H_

#include "platform/host.h"
#include "platform/windows/console_output.h"
#include "platform/windows/interpreter_pause.h"
#include "platform/windows/windows_clock.h"
#include "platform/windows/windows_file_system.h"
#include "platform/windows/windows_watch_wait.h"

namespace platform::windows {

class WindowsHost final : public Host {
 public:
  WindowsHost() : Host(files_, clock_, pause_, watch_wait_), files_(console_) {}
  int finish() override { return console_.finish(); }
  void outlive_broken_pipes() override {}  // no signal ends a writer there
  bool output_is_terminal() override { return console_.is_console(); }

 private:
  ConsoleOutput console_;
  WindowsFileSystem files_;
  WindowsClock clock_;
  InterpreterPause pause_;
  WindowsWatchWait watch_wait_;
};

}  // namespace platform::windows

#endif  // VELDOR_PLATFORM_WINDOWS_WINDOWS_HOST_H_
