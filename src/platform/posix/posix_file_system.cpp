#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::posix {

int PosixFileSystem::open_existing(const char* path, Access access) {
  // Without O_CREAT or O_TRUNC: an existing file only, never emptied.
  const int mode = access == Access::read_write ? O_RDWR : O_RDONLY;
  int fd;
  do {
    fd = ::open(path, mode | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0 && access == Access::read_only && ahead_.handle < 0) {
    ahead_.handle = fd;
    ahead_.begin = ahead_.end = 0;
  }
  return fd;
}

long PosixFileSystem::read(int handle, char* buffer, std::size_t size) {
  if (handle != ahead_.handle || size == 0) return read_from_kernel(handle, buffer, size);
  if (ahead_.begin == ahead_.end) {
    const long got = read_from_kernel(handle, ahead_.bytes, ReadAhead::kSize);
    if (got <= 0) return got;
    ahead_.begin = 0;
    ahead_.end = static_cast<std::size_t>(got);
  }
  const std::size_t held = ahead_.end - ahead_.begin;
  const std::size_t n = size < held ? size : held;
  std::memcpy(buffer, ahead_.bytes + ahead_.begin, n);
  ahead_.begin += n;
  return static_cast<long>(n);
}

long PosixFileSystem::read_from_kernel(int handle, char* buffer, std::size_t size) {
  ssize_t n;
  do {
    n = ::read(handle, buffer, size);
  } while (n < 0 && errno == EINTR);
  return static_cast<long>(n);
}

long PosixFileSystem::write(int handle, const char* bytes, std::size_t size) {
  if (handle == console_.fd()) return console_.write(bytes, size);
  return write_all(handle, bytes, size);
}

std::int64_t PosixFileSystem::seek(int handle, std::int64_t offset, Origin origin) {
  const int whence = origin == Origin::start ? SEEK_SET : origin == Origin::current ? SEEK_CUR : SEEK_END;
  if (handle == ahead_.handle) {
    // The kernel's position stands after the bytes read ahead.
    if (origin == Origin::current) offset -= static_cast<std::int64_t>(ahead_.end - ahead_.begin);
    ahead_.begin = ahead_.end = 0;
  }
  return static_cast<std::int64_t>(::lseek(handle, static_cast<off_t>(offset), whence));
}

int PosixFileSystem::close(int handle) {
  if (handle == ahead_.handle) ahead_.handle = -1;
  int result = 0;
  const int flags = ::fcntl(handle, F_GETFL);
  if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY && ::fsync(handle) != 0 && errno != EINVAL) {
    result = -1;  // EINVAL: a device or pipe that cannot be synced
  }
  // On Linux the descriptor is released even when close reports EINTR.
  if (::close(handle) != 0 && errno != EINTR) result = -1;
  return result;
}

bool PosixFileSystem::is_character_device(int handle) {
  struct stat st;
  return ::fstat(handle, &st) == 0 && S_ISCHR(st.st_mode);
}

}  // namespace platform::posix
