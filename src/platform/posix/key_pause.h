// The pause on a system without the DOS command interpreter: our own
// stand-in for its PAUSE.  It prints a prompt on its own line and returns
// after one key.
#ifndef VELDOR_PLATFORM_POSIX_KEY_PAUSE_H_
#define VELDOR_PLATFORM_POSIX_KEY_PAUSE_H_

#include "platform/pause.h"
#include "platform/posix/console_output.h"

namespace platform::posix {

class KeyPause : public Pause {
 public:
  KeyPause(ConsoleOutput& output, int input_fd) : output_(output), input_fd_(input_fd) {}

  // On a terminal: one key, without echo and without waiting for Enter.
  // Ctrl-\ is a key too, as at the DOS interpreter's PAUSE; Ctrl-C (the
  // byte 0x03 at a terminal), or a SIGINT from anywhere, breaks the pause
  // off: it returns kBrokenOff.  The terminal's mode is restored afterwards,
  // and also when SIGTERM, SIGHUP or SIGQUIT from elsewhere ends the process
  // meanwhile (with the signal's own status), or when the terminal hangs up
  // (ended as by its SIGHUP).  Under job control, Ctrl-Z restores the mode before the job
  // stops, and the pause sets its own again, and shows its prompt again,
  // when the job is continued in the foreground; in the background the
  // pause changes no mode, and its read stops the job until it is brought
  // to the foreground.  A signal ignored when the pause begins (SIGHUP
  // under nohup) stays so.  Elsewhere: one byte, 0x03 too, or at once at
  // the end of the input.  Returns 0 or kBrokenOff; a failure to write the
  // prompt or to read does not stop the run, so it returns 0 then as well.
  std::int16_t wait_for_key() override;

 private:
  ConsoleOutput& output_;
  int input_fd_;
};

}  // namespace platform::posix

#endif  // VELDOR_PLATFORM_POSIX_KEY_PAUSE_H_
