// The read floor of a run: opens each file named, reads it to its end
// through one 64 KiB buffer, and closes it, as a program that does
// nothing with the bytes would.  A run's wall time is held against it.
//
//   veldor_read_floor FILE...
//
// Exit status 0 when every file was read, 1 when one could not be.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  static char buffer[64 * 1024];
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    const int fd = open(argv[i], O_RDONLY);
    ssize_t got = fd < 0 ? -1 : 0;
    while (fd >= 0 && (got = read(fd, buffer, sizeof buffer)) > 0) {
    }
    if (got < 0 || (fd >= 0 && close(fd) != 0)) {
      std::fprintf(stderr, "veldor_read_floor: %s: %s\n", argv[i], std::strerror(errno));
      status = 1;
    }
  }
  return status;
}
