#include "memory_file_system.h"

#include <algorithm>
#include <cstring>

MemoryFileSystem::MemoryFileSystem() {
  files_[kOutput] = File{};
  files_[kOutput].device = true;
  handles_[kOutputHandle] = Handle{kOutput, 0, true, 1};
}

void MemoryFileSystem::add_file(const std::string& path, const std::string& bytes, bool read_only) {
  File& file = files_[path];
  file.bytes = bytes;
  file.read_only = read_only;
}

int MemoryFileSystem::open_count(const std::string& path) const {
  auto it = files_.find(path);
  return it == files_.end() ? 0 : it->second.opens;
}

int MemoryFileSystem::open_existing(const char* path, platform::Access access) {
  auto it = files_.find(path);
  if (it == files_.end() || path == std::string(kOutput)) return -1;
  File& file = it->second;
  if (file.opens_left && *file.opens_left <= 0) return -1;
  const bool writable = access == platform::Access::read_write;
  if (writable && file.read_only) return -1;
  if (file.opens_left) --*file.opens_left;
  ++file.opens;
  const int handle = next_handle_++;
  handles_[handle] = Handle{path, 0, writable, file.opens};
  return handle;
}

long MemoryFileSystem::read(int handle, char* buffer, std::size_t size) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return -1;
  ++reads_;
  Handle& h = it->second;
  File& file = files_[h.path];
  // A failure point at or past the end is never reached: the file ends first.
  const bool failing = file.fail_read_at && *file.fail_read_at < file.bytes.size() &&
                       h.open_number > file.fail_read_after_opens;
  const std::size_t end = failing ? *file.fail_read_at : file.bytes.size();
  if (h.position >= end) return failing ? -1 : 0;
  const std::size_t n = std::min({size, end - h.position, file.read_limit.value_or(size)});
  std::memcpy(buffer, file.bytes.data() + h.position, n);
  h.position += n;
  return static_cast<long>(n);
}

long MemoryFileSystem::write(int handle, const char* bytes, std::size_t size) {
  auto it = handles_.find(handle);
  if (it == handles_.end() || !it->second.writable) return -1;
  Handle& h = it->second;
  File& file = files_[h.path];
  if (handle == kOutputHandle) h.position = file.bytes.size();  // a device: always at its end
  std::size_t n = size;
  if (file.fail_write_at) {
    if (h.position >= *file.fail_write_at) return -1;
    n = std::min(size, *file.fail_write_at - h.position);
  }
  if (file.bytes.size() < h.position + n) file.bytes.resize(h.position + n);
  file.bytes.replace(h.position, n, bytes, n);
  if (handle == kOutputHandle) output_writes_.emplace_back(bytes, n);
  h.position += n;
  return static_cast<long>(n);
}

std::int64_t MemoryFileSystem::seek(int handle, std::int64_t offset, platform::Origin origin) {
  auto it = handles_.find(handle);
  if (it == handles_.end() || handle == kOutputHandle) return -1;
  Handle& h = it->second;
  const auto size = static_cast<std::int64_t>(files_[h.path].bytes.size());
  const std::int64_t base = origin == platform::Origin::start ? 0
                            : origin == platform::Origin::current ? static_cast<std::int64_t>(h.position)
                                                                  : size;
  if (base + offset < 0) return -1;
  h.position = static_cast<std::size_t>(base + offset);
  return base + offset;
}

int MemoryFileSystem::close(int handle) {
  auto it = handles_.find(handle);
  if (it == handles_.end() || handle == kOutputHandle) return -1;
  const bool fail = files_[it->second.path].fail_close;
  handles_.erase(it);
  return fail ? -1 : 0;
}

bool MemoryFileSystem::is_character_device(int handle) {
  auto it = handles_.find(handle);
  return it != handles_.end() && files_[it->second.path].device;
}
