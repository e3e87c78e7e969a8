#include "platform/posix/posix_host.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>

namespace platform::posix {

namespace {

// A standard descriptor that the caller left closed would be the next
// open's: VELDOR.DEF could then receive the screen's bytes.  Each one is
// taken by /dev/null, read-only, so that writing there still fails as a
// closed one would.
void hold_closed_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      const int null_fd = open("/dev/null", O_RDONLY);
      if (null_fd >= 0 && null_fd != fd) close(null_fd);  // cannot happen: the lowest free one is fd
    }
  }
}

}  // namespace

PosixHost::PosixHost()
    : Host(files_, clock_, pause_, watch_wait_), console_(STDOUT_FILENO), files_(console_), pause_(console_, STDIN_FILENO) {
  hold_closed_standard_descriptors();
  // Error texts in the user's language.
  std::setlocale(LC_MESSAGES, "");
  // A write past the file size limit then fails with EFBIG, which the
  // update handles, instead of killing the run in the middle of it.
  signal(SIGXFSZ, SIG_IGN);
}

void PosixHost::outlive_broken_pipes() { signal(SIGPIPE, SIG_IGN); }

bool PosixHost::output_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace platform::posix

namespace platform {

Host& this_host() {
  static posix::PosixHost host;
  return host;
}

}  // namespace platform
