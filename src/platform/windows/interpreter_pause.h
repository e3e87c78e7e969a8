// The command interpreter's own PAUSE, as the DOS console had it: the
// interpreter named by COMSPEC, or else COMMAND from the current directory
// or along PATH, started with the tail "/C PAUSE".
#ifndef VELDOR_PLATFORM_WINDOWS_INTERPRETER_PAUSE_H_
#define VELDOR_PLATFORM_WINDOWS_INTERPRETER_PAUSE_H_

#include <cstddef>
#include <cstdint>

#include "platform/pause.h"

namespace platform::windows {

// Finds the interpreter: the value of COMSPEC when it is set and not
// empty, or else the first COMMAND.COM or COMMAND.EXE in the current
// directory and then in the directories of PATH, in their order.  Writes
// its path into `path` (`size` bytes) and returns true, or returns false
// when there is none or its path does not fit.
bool find_interpreter(char* path, std::size_t size);

class InterpreterPause : public Pause {
 public:
  // Runs the interpreter with "/C PAUSE" (Windows's switch character is
  // always '/'), sharing the console and the standard handles, and waits
  // for it to end.  Returns the low byte of its exit code, or -1 when it
  // cannot be found or started.  Ctrl-C or Ctrl-Break at the console
  // meanwhile (the interpreter's PAUSE ends at it too) breaks the pause
  // off: kBrokenOff, through the console's control handler.
  std::int16_t wait_for_key() override;
};

}  // namespace platform::windows

#endif  // VELDOR_PLATFORM_WINDOWS_INTERPRETER_PAUSE_H_
