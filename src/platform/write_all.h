// Writing a whole run of bytes to a descriptor of the operating system,
// for the console and the file services of each port.
#ifndef VELDOR_PLATFORM_WRITE_ALL_H_
#define VELDOR_PLATFORM_WRITE_ALL_H_

#include <cerrno>
#include <cstddef>

namespace platform {

// Writes all `size` bytes to `fd`, going on after a short write (and, on
// POSIX, after a signal).  Returns the count written; fewer than `size`
// means a failure, whose reason errno holds.
long write_all(int fd, const char* bytes, std::size_t size);

// Writes all `size` bytes to `handle`, through the port's `console` where
// the handle is the console's.  Returns the count written; fewer than
// `size` means a failure, whose reason errno holds (EIO where the call
// left none).
template <class Console>
long write_handle(Console& console, int handle, const char* bytes, std::size_t size) {
  errno = 0;
  const long wrote = handle == console.fd() ? console.write(bytes, size) : write_all(handle, bytes, size);
  if (wrote != static_cast<long>(size) && errno == 0) errno = EIO;
  return wrote;
}

}  // namespace platform

#endif  // VELDOR_PLATFORM_WRITE_ALL_H_
