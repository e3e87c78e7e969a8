// The pause that keeps the screen visible until the user presses a key:
// the DOS command interpreter's PAUSE, or a stand-in where there is none.
#ifndef VELDOR_PLATFORM_PAUSE_H_
#define VELDOR_PLATFORM_PAUSE_H_

#include <cstdint>

namespace platform {

class Pause {
 public:
  virtual ~Pause() = default;
  // Shows a prompt and waits for one key.  Returns 0, or the interpreter's
  // exit code, once it has waited; kBrokenOff for Ctrl-C; -1 when it could
  // not wait at all (no
  // interpreter could be started): the screen then went by unread, and the
  // caller says so.  Everything printed before the call is on the screen
  // before the prompt: the caller writes standard output out first.
  virtual std::int16_t wait_for_key() = 0;

  // What wait_for_key returns when the person broke the pause off
  // (Ctrl-C, SIGINT): the run is to end with nothing recorded.
  static constexpr std::int16_t kBrokenOff = -2;
};

}  // namespace platform

#endif  // VELDOR_PLATFORM_PAUSE_H_
