/*
 * Writes a whole buffer, resuming after short writes and EINTR.
 */
#include "platform/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

long write_all(int fd, const char* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // Less than `size` means that a write failed or took nothing.
  return static_cast<long>(done);
}

}  // namespace platform
