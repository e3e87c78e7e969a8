// An in-memory disk for tests, with standard output as one more file.
// Any read, write or close can be made to fail at a chosen byte.
#ifndef VELDOR_TESTS_MEMORY_FILE_SYSTEM_H_
#define VELDOR_TESTS_MEMORY_FILE_SYSTEM_H_

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

class MemoryFileSystem : public platform::FileSystem {
 public:
  // The name under which standard output's bytes are kept.
  static constexpr const char* kOutput = "<standard output>";

  MemoryFileSystem();

  void add_file(const std::string& path, const std::string& bytes, bool read_only = false);
  void remove_file(const std::string& path) { files_.erase(path); }
  bool exists(const std::string& path) const { return files_.count(path) != 0; }
  const std::string& contents(const std::string& path) const { return files_.at(path).bytes; }
  const std::string& output() const { return contents(kOutput); }
  // Standard output's bytes as the writes brought them, one string a write.
  const std::vector<std::string>& output_writes() const { return output_writes_; }
  void clear_output() {
    files_[kOutput].bytes.clear();
    output_writes_.clear();
  }

  // Standard output as a character device (unbuffered, the console: the
  // default) or a disk file.  Takes effect for streams made after it.
  void set_output_is_device(bool device) { files_[kOutput].device = device; }

  // The read that would deliver byte `offset` of `path` delivers only the
  // bytes before it; a read starting there fails.  Only for the opens that
  // come after the first `after_opens` opens of the file.
  void fail_read_at(const std::string& path, std::size_t offset, int after_opens = 0) {
    files_[path].fail_read_at = offset;
    files_[path].fail_read_after_opens = after_opens;
  }
  // Each read of `path` delivers at most `size` bytes, as a pipe may.
  void limit_reads(const std::string& path, std::size_t size) { files_[path].read_limit = size; }
  // Byte `offset` of `path` cannot be written: a write across it writes the
  // bytes before it and comes back short; a write starting there fails.
  void fail_write_at(const std::string& path, std::size_t offset) { files_[path].fail_write_at = offset; }
  void fail_close(const std::string& path) { files_[path].fail_close = true; }
  // Opens of `path` fail once it has been opened `count` times.
  void fail_open_after(const std::string& path, int count) { files_[path].opens_left = count; }

  int open_count(const std::string& path) const;
  int open_handles() const { return static_cast<int>(handles_.size()); }
  int reads() const { return reads_; }

  int open_existing(const char* path, platform::Access access) override;
  long read(int handle, char* buffer, std::size_t size) override;
  long write(int handle, const char* bytes, std::size_t size) override;
  std::int64_t seek(int handle, std::int64_t offset, platform::Origin origin) override;
  int close(int handle) override;
  bool is_character_device(int handle) override;
  int standard_output() const override { return kOutputHandle; }

 private:
  static constexpr int kOutputHandle = 1;
  struct File {
    std::string bytes;
    bool read_only = false;
    bool device = false;
    bool fail_close = false;
    std::optional<std::size_t> fail_read_at;
    int fail_read_after_opens = 0;
    std::optional<std::size_t> read_limit;
    std::optional<std::size_t> fail_write_at;
    std::optional<int> opens_left;
    int opens = 0;
  };
  struct Handle {
    std::string path;
    std::size_t position = 0;
    bool writable = false;
    int open_number = 0;  // 1 for the file's first open
  };

  std::map<std::string, File> files_;
  std::map<int, Handle> handles_;
  std::vector<std::string> output_writes_;
  int next_handle_ = 5;
  int reads_ = 0;
};

#endif  // VELDOR_TESTS_MEMORY_FILE_SYSTEM_H_
