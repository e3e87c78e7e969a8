// Writing a whole run of bytes to a descriptor of the operating system,
// for the console and the file services of each port.
#ifndef VELDOR_PLATFORM_WRITE_ALL_H_
#define VELDOR_PLATFORM_WRITE_ALL_H_

#include <cstddef>

namespace platform {

// Writes all `size` bytes to `fd`, going on after a short write (and, on
// POSIX, after a signal).  Returns the count written; fewer than `size`
// means a failure, whose reason errno holds.
long write_all(int fd, const char* bytes, std::size_t size);

}  // namespace platform

#endif  // VELDOR_PLATFORM_WRITE_ALL_H_
