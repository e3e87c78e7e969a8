// The pause on a system without the DOS command interpreter: our own
// stand-in for its PAUSE.  It prints a prompt on its own line and returns
// after one key.
#ifndef VELDOR_PLATFORM_POSIX_KEY_PAUSE_H_
#define VELDOR_PLATFORM_POSIX_KEY_PAUSE_H_

#include "platform/interpreter.h"
#include "platform/posix/console_output.h"

namespace platform::posix {

class KeyPause : public Interpreter {
 public:
  KeyPause(ConsoleOutput& output, int input_fd) : output_(output), input_fd_(input_fd) {}

  // On a terminal: one key, without echo and without waiting for Enter; the
  // terminal's mode is restored afterwards, also when a signal (Ctrl-C among
  // them) ends the process meanwhile.  Elsewhere: one byte, or at once at the
  // end of the input.  Returns 0; a failure to write the prompt or to read
  // does not stop the run, so it returns 0 then as well.
  std::int16_t pause() override;

 private:
  ConsoleOutput& output_;
  int input_fd_;
};

}  // namespace platform::posix

#endif  // VELDOR_PLATFORM_POSIX_KEY_PAUSE_H_
