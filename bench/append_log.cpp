// A terminal program that writes on to a log at a steady rate: appends
// BYTES bytes to FILE in writes of WRITE bytes, spread evenly over SECONDS
// seconds, then one line end.  With --lines each write ends its own line
// (CR LF); without, the bytes are one line whose end comes last.
//
//   veldor_append_log [--lines] FILE BYTES WRITE SECONDS
//
// Exit status 0 when every byte was written, 1 when a write failed, 2 for
// a wrong command line.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

bool write_all(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int at = 1;
  const bool lines = argc > 1 && std::strcmp(argv[1], "--lines") == 0;
  if (lines) ++at;
  if (argc - at != 4) {
    std::fprintf(stderr, "usage: veldor_append_log [--lines] FILE BYTES WRITE SECONDS\n");
    return 2;
  }
  const char* path = argv[at];
  const long long total = std::atoll(argv[at + 1]);
  const long long size = std::atoll(argv[at + 2]);
  const double seconds = std::atof(argv[at + 3]);
  if (total <= 0 || size < 3 || seconds <= 0) {
    std::fprintf(stderr, "veldor_append_log: BYTES, WRITE (3 or more) and SECONDS must be positive\n");
    return 2;
  }
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT, 0600);
  if (fd < 0) {
    std::fprintf(stderr, "veldor_append_log: %s: %s\n", path, std::strerror(errno));
    return 1;
  }
  std::string piece(static_cast<std::size_t>(size), 'x');
  if (lines) piece.replace(piece.size() - 2, 2, "\r\n");
  const long long writes = total / size;
  const auto start = std::chrono::steady_clock::now();
  const std::chrono::duration<double> step(seconds / static_cast<double>(writes));
  for (long long i = 0; i < writes; ++i) {
    std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(step * i));
    if (!write_all(fd, piece)) {
      std::fprintf(stderr, "veldor_append_log: %s: %s\n", path, std::strerror(errno));
      return 1;
    }
  }
  if (!write_all(fd, "\r\n") || close(fd) != 0) {
    std::fprintf(stderr, "veldor_append_log: %s: %s\n", path, std::strerror(errno));
    return 1;
  }
  return 0;
}
