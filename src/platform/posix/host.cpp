#include "platform/posix/host.h"

#include <unistd.h>

namespace platform {

Host::Host() : console_(STDOUT_FILENO), files_(console_), pause_(console_, STDIN_FILENO) {}

void Host::report_output_failure() {
  static constexpr char kMessage[] = "veldor: standard output could not be written\n";
  posix::write_all(STDERR_FILENO, kMessage, sizeof kMessage - 1);  // nothing is left to tell if this fails too
}

}  // namespace platform
