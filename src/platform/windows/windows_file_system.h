// The file services over the C runtime's descriptors on Windows, in binary
// mode.  Paths are Shift-JIS bytes (the settings file holds them so) and
// are opened as such, whatever the system's ANSI code page.
#ifndef VELDOR_PLATFORM_WINDOWS_WINDOWS_FILE_SYSTEM_H_
#define VELDOR_PLATFORM_WINDOWS_WINDOWS_FILE_SYSTEM_H_

#include "platform/file_system.h"
#include "platform/windows/console_output.h"

namespace platform::windows {

class WindowsFileSystem : public FileSystem {
 public:
  // Standard output is the console's descriptor; what is written to it
  // goes through `console`.
  explicit WindowsFileSystem(ConsoleOutput& console) : console_(console) {}

  int open_existing(const char* path, Access access) override;
  long read(int handle, char* buffer, std::size_t size) override;
  long write(int handle, const char* bytes, std::size_t size) override;
  std::int64_t seek(int handle, std::int64_t offset, Origin origin) override;
  // A file opened for writing is committed to the disk before it is
  // closed, so that a full or failing disk shows here.
  int close(int handle) override;
  bool is_character_device(int handle) override;
  int standard_output() const override { return console_.fd(); }

 private:
  // The handles opened for writing; the run has one at most.
  static constexpr int kMaxWritable = 4;
  int writable_[kMaxWritable] = {-1, -1, -1, -1};

  ConsoleOutput& console_;
};

}  // namespace platform::windows

#endif  // VELDOR_PLATFORM_WINDOWS_WINDOWS_FILE_SYSTEM_H_
