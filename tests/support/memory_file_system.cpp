#include "memory_file_system.h"

#include <algorithm>
#include <cstring>

using platform::Failure;

MemoryFileSystem::MemoryFileSystem() {
  for (const char* name : {kOutput, kError}) {
    files_[name] = File{};
    files_[name].device = true;
  }
  handles_[kOutputHandle] = Handle{kOutput, 0, true, 1};
  handles_[kErrorHandle] = Handle{kError, 0, true, 1};
}

void MemoryFileSystem::add_file(const std::string& path, const std::string& bytes, bool read_only) {
  File& file = files_[path];
  file.bytes = bytes;
  file.read_only = read_only;
  file.inode = ++last_inode_;
}

platform::FileIdentity MemoryFileSystem::identity(const std::string& path) {
  using Kind = platform::FileIdentity::Kind;
  platform::FileIdentity seen;
  const auto it = files_.find(path);
  if (it == files_.end()) {
    if (holds_folder(path)) seen.kind = Kind::other;
    return seen;
  }
  File& file = it->second;
  if (file.inode == 0) file.inode = ++last_inode_;
  seen.device = 1;
  seen.inode = file.inode;
  seen.owner = file.facts.owner;
  seen.kind = file.special ? Kind::other : Kind::regular;
  if (file.facts.via_link) {
    // The link is an object of its own.
    seen.kind = Kind::link;
    seen.inode = file.inode | (std::uint64_t{1} << 63);
    seen.owner = file.facts.link_owner;
  }
  return seen;
}

int MemoryFileSystem::open_described(const char* path, platform::OpenedIdentities& seen) {
  using Kind = platform::FileIdentity::Kind;
  seen = platform::OpenedIdentities{};
  seen.known = true;
  seen.before = identity(path);
  std::function<void(MemoryFileSystem&)> after;
  const auto hooks = described_hooks_.find(path);
  if (hooks != described_hooks_.end() && hooks->second.times != 0) {
    if (hooks->second.times > 0) --hooks->second.times;
    after = hooks->second.after;
    if (hooks->second.between) hooks->second.between(*this);
  }
  int handle = -1;
  const platform::FileIdentity now = identity(path);
  if (seen.before.kind == Kind::regular && now.kind == Kind::link) {
    handle = failed(Failure::other);  // too many levels of links
  } else {
    const auto file = files_.find(path);
    seen.opened = now;
    if (file != files_.end()) {
      // What the open reaches: the object itself, not its link.
      seen.opened.kind = file->second.special ? Kind::other : Kind::regular;
      seen.opened.inode = file->second.inode;
      seen.opened.owner = file->second.facts.owner;
    }
    handle = open_existing(path, platform::Access::read_only);
  }
  if (after) after(*this);
  seen.after = identity(path);
  return handle;
}

int MemoryFileSystem::open_count(const std::string& path) const {
  auto it = files_.find(path);
  return it == files_.end() ? 0 : it->second.opens;
}

std::size_t MemoryFileSystem::bytes_read(const std::string& path) const {
  auto it = files_.find(path);
  return it == files_.end() ? 0 : it->second.bytes_read;
}

int MemoryFileSystem::syncs(const std::string& path) const {
  auto it = files_.find(path);
  return it == files_.end() ? 0 : it->second.syncs;
}

bool MemoryFileSystem::locked(const std::string& path) const {
  auto it = files_.find(path);
  return it != files_.end() && it->second.lock_held;
}

int MemoryFileSystem::failed(Failure failure) {
  failure_ = failure;
  return -1;
}

const char* MemoryFileSystem::failure_text() const {
  switch (failure_) {
    case Failure::none: return "no error";
    case Failure::missing: return "No such file or directory";
    case Failure::not_regular: return "not a regular file";
    case Failure::locked: return "locked by another run";
    case Failure::other: return kInjected;
  }
  return kInjected;
}

int MemoryFileSystem::open_for_append(const char* path) {
  if (!exists(path) && refuse_new_files_) return failed(Failure::other);
  if (!exists(path)) add_file(path, "");
  const int handle = open_existing(path, platform::Access::read_write);
  // The position is set to the end only here; later writes go on from the handle's own position,
  // even if the file has grown meanwhile.
  if (handle >= 0) handles_[handle].position = files_[path].bytes.size();
  return handle;
}

bool MemoryFileSystem::holds_folder(const std::string& path) const {
  if (path.empty() || path.back() != '/') return false;
  const auto after = files_.upper_bound(path);
  return after != files_.end() && after->first.compare(0, path.size(), path) == 0;
}

int MemoryFileSystem::open_existing(const char* path, platform::Access access) {
  auto it = files_.find(path);
  if (it == files_.end() && holds_folder(path)) return failed(Failure::not_regular);
  if (it == files_.end() || path == std::string(kOutput) || path == std::string(kError)) {
    return failed(Failure::missing);
  }
  File& file = it->second;
  if (file.special) return failed(Failure::not_regular);
  if (file.opens_left && *file.opens_left <= 0) return failed(Failure::other);
  const bool writable = access == platform::Access::read_write;
  if (writable && file.read_only) return failed(Failure::other);
  if (file.opens_left) --*file.opens_left;
  ++file.opens;
  const int handle = next_handle_++;
  handles_[handle] = Handle{path, 0, writable, file.opens};
  if (file.hook != nullptr && file.opens == file.hook_at_open) {
    auto hook = file.hook;
    file.hook = nullptr;
    hook(*this);
  }
  return handle;
}

// Reads up to the failure point and fails only from there on. With 10 bytes, fail_read_at 4 and a
// buffer of 8, a read at 0 gives 4 bytes and the next, at 4, gives -1. Handles whose open_number
// is not above fail_read_after_opens see the whole file, so a first reading can succeed and a
// second fail.
long MemoryFileSystem::copy_bytes(const File& file, const Handle& h, std::size_t at, char* buffer, std::size_t size) {
  // A failure point at or past the end is never reached: the file ends first.
  const bool failing = file.fail_read_at && *file.fail_read_at < file.bytes.size() &&
                       h.open_number > file.fail_read_after_opens;
  const std::size_t end = failing ? *file.fail_read_at : file.bytes.size();
  if (at >= end) return failing ? -1 : 0;
  const std::size_t n = std::min({size, end - at, file.read_limit.value_or(size)});
  std::memcpy(buffer, file.bytes.data() + at, n);
  return static_cast<long>(n);
}

long MemoryFileSystem::read(int handle, char* buffer, std::size_t size) {
  auto it = handles_.find(handle);
  if (it == handles_.end() || is_stream(handle)) return failed(Failure::other);
  ++reads_;
  Handle& h = it->second;
  File& file = files_[h.path];
  const long n = copy_bytes(file, h, h.position, buffer, size);
  if (n < 0) return failed(Failure::other);
  file.bytes_read += static_cast<std::size_t>(n);
  h.position += static_cast<std::size_t>(n);
  return n;
}

long MemoryFileSystem::read_at(int handle, std::int64_t offset, char* buffer, std::size_t size) {
  const auto it = handles_.find(handle);
  if (it == handles_.end() || is_stream(handle) || offset < 0) return -1;
  const auto found = files_.find(it->second.path);
  if (found == files_.end()) return -1;
  const long n = copy_bytes(found->second, it->second, static_cast<std::size_t>(offset), buffer, size);
  if (n > 0) found->second.bytes_read += static_cast<std::size_t>(n);
  return n;
}

long MemoryFileSystem::write(int handle, const char* bytes, std::size_t size) {
  auto it = handles_.find(handle);
  if (it == handles_.end() || !it->second.writable) return failed(Failure::other);
  Handle& h = it->second;
  File& file = files_[h.path];
  if (is_stream(handle)) h.position = file.bytes.size();  // a device: always at its end
  std::size_t n = size;
  // The write is cut at the failure point: at position 8 with fail_write_at 10, 5 bytes become 2,
  // and the next write there stores nothing and fails. Each cut uses up one of
  // write_failures_left; at 0 writes succeed again, and a negative value is never used up.
  if (file.fail_write_at && file.write_failures_left != 0 && h.position + size > *file.fail_write_at) {
    if (file.write_failures_left > 0) --file.write_failures_left;
    n = h.position >= *file.fail_write_at ? 0 : *file.fail_write_at - h.position;
  }
  if (!is_stream(handle) && size_limit_ && h.position + n > *size_limit_) {
    n = h.position >= *size_limit_ ? 0 : *size_limit_ - h.position;
  }
  if (n == 0 && size > 0) return failed(Failure::other);
  // After a seek past the end the gap is filled with zero bytes; inside the file old bytes are
  // overwritten, not pushed along.
  if (file.bytes.size() < h.position + n) file.bytes.resize(h.position + n);
  file.bytes.replace(h.position, n, bytes, n);
  if (handle == kOutputHandle) output_writes_.emplace_back(bytes, n);
  if (handle == kOutputHandle || handle == kErrorHandle) terminal_.append(bytes, n);
  h.position += n;
  // A short write still returns its count, but the reason is kept for failure_text().
  if (n < size) failed(Failure::other);
  return static_cast<long>(n);
}

std::int64_t MemoryFileSystem::seek(int handle, std::int64_t offset, platform::Origin origin) {
  auto it = handles_.find(handle);
  if (it == handles_.end() || is_stream(handle)) return failed(Failure::other);
  Handle& h = it->second;
  const auto size = static_cast<std::int64_t>(files_[h.path].bytes.size());
  const std::int64_t base = origin == platform::Origin::start ? 0
                            : origin == platform::Origin::current ? static_cast<std::int64_t>(h.position)
                                                                  : size;
  // A place before the start is refused and the position stays; one past the end is allowed and
  // does not grow the file.
  if (base + offset < 0) return failed(Failure::other);
  h.position = static_cast<std::size_t>(base + offset);
  return base + offset;
}

std::int64_t MemoryFileSystem::size(int handle) {
  auto it = handles_.find(handle);
  if (it == handles_.end() || is_stream(handle)) return failed(Failure::other);
  return static_cast<std::int64_t>(files_[it->second.path].bytes.size());
}

int MemoryFileSystem::facts(int handle, const char*, platform::FileFacts& facts) {
  auto it = handles_.find(handle);
  if (it == handles_.end() || is_stream(handle)) return failed(Failure::other);
  const File& file = files_[it->second.path];
  facts = file.facts;
  facts.size = static_cast<std::int64_t>(file.bytes.size());
  return 0;
}

int MemoryFileSystem::may_write(const char* path) {
  auto it = files_.find(path);
  if (it == files_.end()) return failed(Failure::missing);
  return it->second.read_only ? failed(Failure::other) : 0;
}

int MemoryFileSystem::path_facts(const char* path, platform::FileFacts& facts) {
  auto it = files_.find(path);
  if (it == files_.end()) {
    // A folder stands where a file lies under it.
    const std::string folder = std::string(path) + "/";
    const auto under = files_.lower_bound(folder);
    if (under == files_.end() || under->first.compare(0, folder.size(), folder) != 0) return -1;
    facts = platform::FileFacts{};
    return 0;
  }
  facts = it->second.facts;
  facts.size = static_cast<std::int64_t>(it->second.bytes.size());
  return 0;
}

int MemoryFileSystem::make_absolute(const char* path, char* out, std::size_t size) {
  // The two are joined without a separator, so current_folder_ has to end in a slash.
  const std::string absolute = path[0] == '/' ? std::string(path) : current_folder_ + path;
  if (absolute.size() + 1 > size) return failed(Failure::other);
  std::memcpy(out, absolute.c_str(), absolute.size() + 1);
  return 0;
}

int MemoryFileSystem::reserve(int handle, std::int64_t offset, std::int64_t length) {
  auto it = handles_.find(handle);
  if (it == handles_.end() || !it->second.writable) return failed(Failure::other);
  File& file = files_[it->second.path];
  const auto end = static_cast<std::size_t>(offset + length);
  if (file.fail_reserve || (size_limit_ && end > *size_limit_)) return failed(Failure::other);
  // Only grows the file: 100 bytes with offset 90 and length 50 become 140, while an end inside
  // the file changes nothing.
  if (file.bytes.size() < end) file.bytes.resize(end, '\0');
  return 0;
}

int MemoryFileSystem::truncate(int handle, std::int64_t length) {
  auto it = handles_.find(handle);
  if (it == handles_.end() || !it->second.writable || length < 0) return failed(Failure::other);
  // A greater length extends the file with zeros. Handles keep their positions, even those now
  // past the end.
  files_[it->second.path].bytes.resize(static_cast<std::size_t>(length), '\0');
  return 0;
}

int MemoryFileSystem::sync(int handle) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return failed(Failure::other);
  File& file = files_[it->second.path];
  ++file.syncs;
  // The count includes this call: 2 fails the second sync alone, 0 fails each one, and a negative
  // value none.
  if (file.fail_sync == 0 || file.fail_sync == file.syncs) return failed(Failure::other);
  return 0;
}

int MemoryFileSystem::lock(int handle) {
  auto it = handles_.find(handle);
  if (it == handles_.end() || is_stream(handle)) return failed(Failure::other);
  File& file = files_[it->second.path];
  if (file.fail_lock || file.lock_held) return failed(Failure::locked);
  file.lock_held = true;
  it->second.holds_lock = true;
  return 0;
}

int MemoryFileSystem::close(int handle) {
  auto it = handles_.find(handle);
  if (it == handles_.end() || is_stream(handle)) return failed(Failure::other);
  File& file = files_[it->second.path];
  // Only the handle that took the lock gives it up, and it does so even when the close is set to
  // fail; the handle is gone either way.
  if (it->second.holds_lock) file.lock_held = false;
  const bool fail = file.fail_close;
  handles_.erase(it);
  return fail ? failed(Failure::other) : 0;
}

bool MemoryFileSystem::is_character_device(int handle) {
  auto it = handles_.find(handle);
  return it != handles_.end() && files_[it->second.path].device;
}
