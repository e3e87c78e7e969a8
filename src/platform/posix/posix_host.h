// The services of a POSIX system.
#ifndef VELDOR_PLATFORM_POSIX_POSIX_HOST_H_
#define VELDOR_PLATFORM_POSIX_POSIX_HOST_H_

#include "platform/host.h"
#include "platform/posix/console_output.h"
#include "platform/posix/key_pause.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_watch_wait.h"

namespace platform::posix {

class PosixHost final : public Host {
 public:
  // Holds the standard descriptors that the caller left closed, turns the
  // locale's messages on and SIGXFSZ off (see posix_host.cpp).
  PosixHost();
  int finish() override { return console_.finish(); }
  void outlive_broken_pipes() override;
  bool output_is_terminal() override;

 private:
  ConsoleOutput console_;
  PosixFileSystem files_;
  PosixClock clock_;
  KeyPause pause_;
  PosixWatchWait watch_wait_;
};

}  // namespace platform::posix

#endif  // VELDOR_PLATFORM_POSIX_POSIX_HOST_H_
