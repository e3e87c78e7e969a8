/*
 * Hands a run of bytes to _write piece by piece until done or failed.
 */
#include "platform/write_all.h"

#include <io.h>

#include <climits>

namespace platform {

long write_all(int fd, const char* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const std::size_t left = size - done;
    // _write returns its count as an int, so no piece may exceed INT_MAX.
    const unsigned chunk = left > INT_MAX ? INT_MAX : static_cast<unsigned>(left);
    const int n = _write(fd, bytes + done, chunk);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

}  // namespace platform
