// The command interpreter, used for one thing: its PAUSE, which keeps the
// screen visible until the user presses a key.
#ifndef VELDOR_PLATFORM_INTERPRETER_H_
#define VELDOR_PLATFORM_INTERPRETER_H_

#include <cstdint>

namespace platform {

class Interpreter {
 public:
  virtual ~Interpreter() = default;
  // Shows a prompt and waits for one key.  Returns the interpreter's return
  // code (0 after a normal pause), or -1 when it cannot be started.
  // Everything printed before the call is on the screen before the prompt:
  // the caller writes standard output out first.
  virtual std::int16_t pause() = 0;
};

}  // namespace platform

#endif  // VELDOR_PLATFORM_INTERPRETER_H_
