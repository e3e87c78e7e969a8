// The operating system's services, behind the interfaces that the check
// and the text streams use.  Each port implements this in its own folder
// (posix/, windows/); the process entry takes this build's.
#ifndef VELDOR_PLATFORM_HOST_H_
#define VELDOR_PLATFORM_HOST_H_

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/pause.h"

namespace platform {

class Host {
 public:
  virtual ~Host() = default;
  virtual FileSystem& files() = 0;
  virtual Clock& clock() = 0;
  virtual Pause& pause() = 0;
  // Writes out what the console still holds, and gives the console back
  // the mode it had.  Returns 0, or -1 when that writing failed.
  virtual int finish() = 0;
};

// This build's host: made at the first call, kept until the process ends.
Host& this_host();

}  // namespace platform

#endif  // VELDOR_PLATFORM_HOST_H_
