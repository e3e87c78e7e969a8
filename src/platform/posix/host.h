// The services of a POSIX system, made once by the process entry.
#ifndef VELDOR_PLATFORM_POSIX_HOST_H_
#define VELDOR_PLATFORM_POSIX_HOST_H_

#include "platform/posix/console_output.h"
#include "platform/posix/key_pause.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_file_system.h"

namespace platform {

class Host {
 public:
  Host();

  FileSystem& files() { return files_; }
  Clock& clock() { return clock_; }
  Interpreter& interpreter() { return pause_; }

  // Writes out what the console still holds.  Returns 0 or -1.
  int finish() { return console_.finish(); }

  // Tells the user, on the error channel, that standard output could not
  // be written: the report may never have reached the screen.
  void report_output_failure();

 private:
  posix::ConsoleOutput console_;
  posix::PosixFileSystem files_;
  posix::PosixClock clock_;
  posix::KeyPause pause_;
};

}  // namespace platform

#endif  // VELDOR_PLATFORM_POSIX_HOST_H_
