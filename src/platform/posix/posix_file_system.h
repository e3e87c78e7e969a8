// The file services over POSIX file descriptors.
#ifndef VELDOR_PLATFORM_POSIX_POSIX_FILE_SYSTEM_H_
#define VELDOR_PLATFORM_POSIX_POSIX_FILE_SYSTEM_H_

#include <sys/stat.h>

#include <bitset>

#include "platform/file_system.h"
#include "platform/last_failure.h"
#include "platform/posix/console_output.h"
#include "platform/posix/utf8_to_sjis.h"

namespace platform::posix {

class PosixFileSystem : public FileSystem {
 public:
  // Standard output is the console's descriptor; what is written to it
  // goes through `console`.
  explicit PosixFileSystem(ConsoleOutput& console);

  // Opens without blocking (O_NONBLOCK, so that a FIFO cannot hold the
  // run) and refuses anything but a regular file.
  int open_existing(const char* path, Access access) override;
  int open_described(const char* path, OpenedIdentities& seen) override;
  // O_APPEND | O_CREAT | O_NOFOLLOW, mode 0600.
  int open_for_append(const char* path) override;
  long read(int handle, char* buffer, std::size_t size) override;
  // pread.
  long read_at(int handle, std::int64_t offset, char* buffer, std::size_t size) override;
  long write(int handle, const char* bytes, std::size_t size) override;
  // Standard error's text through a converter of its own, chosen for it as
  // standard output's is for the screen; standard output's through the
  // console.
  long write_text(int handle, const char* bytes, std::size_t size) override;
  // Standard error's and standard output's as their converters take them;
  // the bytes for any other handle.
  TextForm text_form(int handle) override;
  // iconv to CP932.
  std::size_t shift_jis_of(char32_t point, char* out) override { return to_shift_jis_.convert(point, out); }
  std::int64_t seek(int handle, std::int64_t offset, Origin origin) override;
  std::int64_t size(int handle) override;
  // fallocate with FALLOC_FL_KEEP_SIZE on Linux (and the file size limit
  // checked), else posix_fallocate: the blocks are allocated, so a full
  // disk or the limit shows here as ENOSPC or EFBIG.
  int reserve(int handle, std::int64_t offset, std::int64_t length) override;
  int truncate(int handle, std::int64_t length) override;
  int sync(int handle) override;
  // flock(LOCK_EX | LOCK_NB), tried again for some seconds.
  int lock(int handle) override;
  // fstat of the handle, lstat of the path; the date by localtime_r.  For
  // the handle that open_described opened last, what its fstat and its
  // look at the path after the open saw.
  int facts(int handle, const char* path, FileFacts& facts) override;
  int path_facts(const char* path, FileFacts& facts) override;
  int may_write(const char* path) override;
  // geteuid, asked once, when this is made: the program never changes its
  // user.
  unsigned long running_user() const override;
  // HOME.
  const char* home_folder() const override;
  const char* environment(const char* name) const override;
  const char* account_home() const override;
  // getcwd, then the path.
  int make_absolute(const char* path, char* out, std::size_t size) override;
  int close(int handle) override;
  // False without asking the system for a handle that open_existing,
  // open_described or open_for_append opened (a regular file, as they
  // found).
  bool is_character_device(int handle) override;
  int standard_output() const override { return console_.fd(); }
  int standard_error() const override { return 2; }
  Failure last_failure() const override { return last_.failure(); }
  const char* failure_text() const override { return last_.text(); }

 private:
  // Keeps errno of the call that failed; returns -1.
  int failed(int error);

  // Marks a handle that an open found a regular
  // file (the first kMarkedHandles descriptors); returns it.
  int regular(int handle);

  static constexpr int kMarkedHandles = 256;

  ConsoleOutput& console_;
  ConsoleOutput error_text_;
  Utf8ToSjis to_shift_jis_;
  LastFailure last_;
  std::bitset<kMarkedHandles> regular_;
  const unsigned long user_;  // geteuid
  // The last handle that open_described opened, while it is open, and
  // what its fstat and its look at the path after the open saw.
  struct Described {
    int handle = -1;
    struct stat st {};
    FileIdentity after;
  };
  Described described_;
};

}  // namespace platform::posix

#endif  // VELDOR_PLATFORM_POSIX_POSIX_FILE_SYSTEM_H_
