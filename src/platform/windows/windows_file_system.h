// The file services over the C runtime's descriptors on Windows, in binary
// mode.  Paths are Shift-JIS bytes (the settings file holds them so) and
// are opened as such, whatever the system's ANSI code page.
#ifndef VELDOR_PLATFORM_WINDOWS_WINDOWS_FILE_SYSTEM_H_
#define VELDOR_PLATFORM_WINDOWS_WINDOWS_FILE_SYSTEM_H_

#include "platform/file_system.h"
#include "platform/last_failure.h"
#include "platform/windows/console_output.h"

namespace platform::windows {

class WindowsFileSystem : public FileSystem {
 public:
  // Standard output is the console's descriptor; what is written to it
  // goes through `console`.
  explicit WindowsFileSystem(ConsoleOutput& console) : console_(console) {}

  // Refuses anything but a regular file (a folder, a device such as NUL
  // or CON, a pipe).
  int open_existing(const char* path, Access access) override;
  // _O_APPEND | _O_CREAT, read and write for the owner.
  int open_for_append(const char* path) override;
  long read(int handle, char* buffer, std::size_t size) override;
  long write(int handle, const char* bytes, std::size_t size) override;
  std::int64_t seek(int handle, std::int64_t offset, Origin origin) override;
  std::int64_t size(int handle) override;
  // _chsize_s: the file grows to the end of the range, its new bytes
  // written as zeros, so a full disk shows here.
  int reserve(int handle, std::int64_t offset, std::int64_t length) override;
  int truncate(int handle, std::int64_t length) override;
  int sync(int handle) override;
  // LockFileEx on one byte far beyond any real file's end, so that the
  // lock keeps other runs out without blocking their reads of the text.
  int lock(int handle) override;
  // _fstat64 and localtime_s; Windows keeps no owners that the trust of
  // a log could rest on here.
  int facts(int handle, const char* path, FileFacts& facts) override;
  int may_write(const char* path) override;
  unsigned long running_user() const override { return 0; }
  // No "~/" on Windows.
  const char* home_folder() const override { return nullptr; }
  // _fullpath.
  int make_absolute(const char* path, char* out, std::size_t size) override;
  int close(int handle) override;
  bool is_character_device(int handle) override;
  // WideCharToMultiByte to code page 932, no best fit.  Standard error's
  // text goes out as the bytes (text_form by default), as a console of
  // code page 932 shows them.
  std::size_t shift_jis_of(char32_t point, char* out) override;
  int standard_output() const override { return console_.fd(); }
  int standard_error() const override { return 2; }
  Failure last_failure() const override { return last_.failure(); }
  const char* failure_text() const override { return last_.text(); }

 private:
  int failed(int error);
  int failed_as(Failure failure, const char* text);

  ConsoleOutput& console_;
  LastFailure last_;
};

}  // namespace platform::windows

#endif  // VELDOR_PLATFORM_WINDOWS_WINDOWS_FILE_SYSTEM_H_
