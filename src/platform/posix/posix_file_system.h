// The file services over POSIX file descriptors.
#ifndef VELDOR_PLATFORM_POSIX_POSIX_FILE_SYSTEM_H_
#define VELDOR_PLATFORM_POSIX_POSIX_FILE_SYSTEM_H_

#include "platform/file_system.h"
#include "platform/posix/console_output.h"

namespace platform::posix {

class PosixFileSystem : public FileSystem {
 public:
  // Standard output is the console's descriptor; what is written to it
  // goes through `console`.
  explicit PosixFileSystem(ConsoleOutput& console) : console_(console) {}

  int open_existing(const char* path, Access access) override;
  long read(int handle, char* buffer, std::size_t size) override;
  long write(int handle, const char* bytes, std::size_t size) override;
  std::int64_t seek(int handle, std::int64_t offset, Origin origin) override;
  // A file opened for writing is synced before it is closed, so that a
  // full or failing disk shows here and not after the program has ended.
  int close(int handle) override;
  bool is_character_device(int handle) override;
  int standard_output() const override { return console_.fd(); }

 private:
  // Reads ahead in large blocks for one file opened read-only, the first
  // one that is open at a time (the day's log on each pass), and hands its
  // bytes out in the sizes asked for.  A stream fills its 1024-byte buffer
  // from here, and a multi-megabyte log then costs a few hundred system
  // calls instead of some hundred thousand.  Files opened for reading and
  // writing are never read ahead: their position must stay where the
  // stream's reading left it.
  struct ReadAhead {
    static constexpr std::size_t kSize = 32 * 1024;
    int handle = -1;
    std::size_t begin = 0;
    std::size_t end = 0;
    char bytes[kSize];
  };

  long read_from_kernel(int handle, char* buffer, std::size_t size);

  ConsoleOutput& console_;
  ReadAhead ahead_;
};

}  // namespace platform::posix

#endif  // VELDOR_PLATFORM_POSIX_POSIX_FILE_SYSTEM_H_
