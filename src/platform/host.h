// The operating system's services, behind the interfaces that the check
// and the text streams use.  Each port implements this in its own folder
// (posix/, windows/); the process entry takes this build's.
#ifndef VELDOR_PLATFORM_HOST_H_
#define VELDOR_PLATFORM_HOST_H_

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/pause.h"
#include "platform/watch_wait.h"

namespace platform {

class Host {
 public:
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  virtual ~Host() = default;

  FileSystem& files() { return files_; }
  Clock& clock() { return clock_; }
  Pause& pause() { return pause_; }
  WatchWait& watch_wait() { return watch_wait_; }
  // Writes out what the console still holds, and gives the console back
  // the mode it had.  Returns 0, or -1 when that writing failed.
  virtual int finish() = 0;
  // From here on a write to a pipe that nobody reads fails (its writer
  // sees an error) instead of ending the process: for a run whose exit
  // status must tell its verdict.
  virtual void outlive_broken_pipes() = 0;
  // Standard output is a terminal (a console), where a person reads what
  // the run shows: not a pipe, a file or a device such as /dev/null.
  virtual bool output_is_terminal() = 0;

 protected:
  // A port hands its own services over as it makes them.
  Host(FileSystem& files, Clock& clock, Pause& pause, WatchWait& watch_wait)
      : files_(files), clock_(clock), pause_(pause), watch_wait_(watch_wait) {}

 private:
  FileSystem& files_;
  Clock& clock_;
  Pause& pause_;
  WatchWait& watch_wait_;
};

// This build's host: made at the first call, kept until the process ends.
Host& this_host();

}  // namespace platform

#endif  // VELDOR_PLATFORM_HOST_H_
