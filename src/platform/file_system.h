// The disk and standard output as the DOS file services see them: numbered
// handles that are read, written, positioned and closed.  The text streams
// are the only users; everything above them sees text, not handles.
#ifndef VELDOR_PLATFORM_FILE_SYSTEM_H_
#define VELDOR_PLATFORM_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>

namespace platform {

enum class Access { read_only, read_write };
enum class Origin { start, current, end };

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file.  Never creates, empties or shortens one.
  // Returns a handle (>= 0), or -1 when the file does not exist or cannot be
  // opened with the access asked for (read_write on a read-only file fails).
  virtual int open_existing(const char* path, Access access) = 0;

  // Reads up to `size` bytes.  Returns the count (fewer than asked is fine),
  // 0 at the end of the file, -1 when the read failed.
  virtual long read(int handle, char* buffer, std::size_t size) = 0;

  // Writes `size` bytes.  Returns the count written; fewer than `size`
  // means the write failed (disk full, device error), -1 that nothing was.
  virtual long write(int handle, const char* bytes, std::size_t size) = 0;

  // Moves the position.  Returns the new position, or -1 on failure.
  virtual std::int64_t seek(int handle, std::int64_t offset, Origin origin) = 0;

  // Releases the handle.  Returns 0, or -1 when the close failed (the
  // handle is released all the same).
  virtual int close(int handle) = 0;

  // True when the handle is a character device, such as the console:
  // such a handle gets no stream buffer.
  virtual bool is_character_device(int handle) = 0;

  // The handle of standard output, open for writing for the whole run.
  virtual int standard_output() const = 0;
};

}  // namespace platform

#endif  // VELDOR_PLATFORM_FILE_SYSTEM_H_
