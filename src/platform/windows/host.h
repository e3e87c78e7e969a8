// The services of a Windows system, made once by the process entry.
#ifndef VELDOR_PLATFORM_WINDOWS_HOST_H_
#define VELDOR_PLATFORM_WINDOWS_HOST_H_

#include "platform/windows/interpreter_pause.h"
#include "platform/windows/console_output.h"
#include "platform/windows/windows_clock.h"
#include "platform/windows/windows_file_system.h"

namespace platform {

class Host {
 public:
  Host() : files_(console_) {}

  FileSystem& files() { return files_; }
  Clock& clock() { return clock_; }
  Interpreter& interpreter() { return pause_; }

  // Writes out what the console still holds and gives the console back
  // its mode.  Returns 0 or -1.
  int finish() { return console_.finish(); }

  // Tells the user, on the error channel, that standard output could not
  // be written: the report may never have reached the screen.
  void report_output_failure();

 private:
  windows::ConsoleOutput console_;
  windows::WindowsFileSystem files_;
  windows::WindowsClock clock_;
  windows::InterpreterPause pause_;
};

}  // namespace platform

#endif  // VELDOR_PLATFORM_WINDOWS_HOST_H_
