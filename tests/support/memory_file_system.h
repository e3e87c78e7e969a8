// An in-memory disk for tests, with standard output and standard error as
// two more files.  Any read, write, reservation, sync, lock or close can
// be made to fail, and the disk can be given a size limit.
#ifndef VELDOR_TESTS_MEMORY_FILE_SYSTEM_H_
#define VELDOR_TESTS_MEMORY_FILE_SYSTEM_H_

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

class MemoryFileSystem : public platform::FileSystem {
 public:
  // The names under which standard output's and standard error's bytes
  // are kept.
  static constexpr const char* kOutput = "<standard output>";
  static constexpr const char* kError = "<standard error>";
  // The text that failure_text() gives for an injected failure.
  static constexpr const char* kInjected = "injected failure";

  MemoryFileSystem();

  void add_file(const std::string& path, const std::string& bytes, bool read_only = false);
  // A path that names something other than a regular file (a folder, a
  // device): opening it fails with Failure::not_regular.  A folder is also
  // there where a file's path begins with it: opening "LOG/" fails so when
  // "LOG/NF0305.LOG" is a file.
  void add_special(const std::string& path) {
    files_[path].special = true;
    files_[path].inode = ++last_inode_;
  }
  // What facts() tells of `path`: by default changed on no day before any
  // log's, owned by the running user (kUser), writable by none else.
  static constexpr unsigned long kUser = 1000;
  void set_modified(const std::string& path, platform::Date date) { files_[path].facts.modified = date; }
  void set_owner(const std::string& path, unsigned long owner, bool others_may_write = false) {
    files_[path].facts.owner = owner;
    files_[path].facts.others_may_write = others_may_write;
  }
  // The group of `path` may write it; what the lists of users and groups
  // tell of it (`known` false: a lookup failed).
  void set_group_write(const std::string& path, bool known, bool owners_primary, bool owners_name,
                       bool other_members) {
    platform::FileFacts& facts = files_[path].facts;
    facts.group_may_write = true;
    facts.group_known = known;
    facts.group_owners_primary = owners_primary;
    facts.group_owners_name = owners_name;
    facts.group_other_members = other_members;
  }
  // `path` is reached through a symbolic link owned by `owner`.
  void set_link(const std::string& path, unsigned long owner) {
    files_[path].facts.via_link = true;
    files_[path].facts.link_owner = owner;
  }
  // Relative paths are taken as standing in this folder.
  void set_current_folder(const std::string& folder) { current_folder_ = folder; }
  void remove_file(const std::string& path) { files_.erase(path); }
  // Adds `bytes` at the end of `path`, as a writer that goes on with it.
  void append(const std::string& path, const std::string& bytes) { files_.at(path).bytes += bytes; }
  bool exists(const std::string& path) const { return files_.count(path) != 0; }
  const std::string& contents(const std::string& path) const { return files_.at(path).bytes; }
  const std::string& output() const { return contents(kOutput); }
  const std::string& errors() const { return contents(kError); }
  // Standard output's bytes as the writes brought them, one string a write.
  const std::vector<std::string>& output_writes() const { return output_writes_; }
  // What a terminal that both go to receives: standard output's and
  // standard error's bytes in the order they were written.
  const std::string& terminal() const { return terminal_; }
  void clear_errors() { files_[kError].bytes.clear(); }
  void clear_output() {
    files_[kOutput].bytes.clear();
    output_writes_.clear();
    terminal_.clear();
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
  // Only the first `times` writes that meet it fail (all, unless told).
  void fail_write_at(const std::string& path, std::size_t offset, int times = -1) {
    files_[path].fail_write_at = offset;
    files_[path].write_failures_left = times;
  }
  // No file of the disk may grow past `size` bytes: a write or a
  // reservation beyond it fails, as on a full disk.
  void limit_file_size(std::size_t size) { size_limit_ = size; }
  void fail_reserve(const std::string& path) { files_[path].fail_reserve = true; }
  // The `which`-th sync of `path` fails (1 for the first; 0: every one).
  void fail_sync(const std::string& path, int which = 0) { files_[path].fail_sync = which; }
  void fail_lock(const std::string& path) { files_[path].fail_lock = true; }
  void fail_close(const std::string& path) { files_[path].fail_close = true; }
  // Opens of `path` fail once it has been opened `count` times.
  void fail_open_after(const std::string& path, int count) { files_[path].opens_left = count; }
  // Calls `hook` once, right after `path` has been opened `count` times:
  // the place where another run may change the file.
  void on_open(const std::string& path, int count, void (*hook)(MemoryFileSystem&)) {
    files_[path].hook_at_open = count;
    files_[path].hook = hook;
  }

  // Calls `between` at each of the next `times` opens of `path` by
  // open_described (-1: at every one) after its first look at the path and
  // before the open, and `after` (where given) right after the open: the
  // places where another user may swap what stands there.
  void on_describe(const std::string& path, int times, std::function<void(MemoryFileSystem&)> between,
                   std::function<void(MemoryFileSystem&)> after = nullptr) {
    described_hooks_[path] = DescribeHooks{times, std::move(between), std::move(after)};
  }
  // What a look at `path` that does not follow a link sees.
  platform::FileIdentity identity(const std::string& path);

  int open_count(const std::string& path) const;
  // The bytes that reads of `path` have delivered, by its place or at an
  // offset.
  std::size_t bytes_read(const std::string& path) const;
  // The files open, beside standard output and standard error.
  int open_handles() const { return static_cast<int>(handles_.size()) - 2; }
  int reads() const { return reads_; }
  int syncs(const std::string& path) const;
  bool locked(const std::string& path) const;

  int open_existing(const char* path, platform::Access access) override;
  // Where the first look saw a regular file and a link stands there at
  // the open, the open fails (as O_NOFOLLOW makes it).
  int open_described(const char* path, platform::OpenedIdentities& seen) override;
  // Creates the file where it is missing, unless its folder was made
  // read-only with refuse_new_files().
  int open_for_append(const char* path) override;
  void refuse_new_files() { refuse_new_files_ = true; }
  long read(int handle, char* buffer, std::size_t size) override;
  // Changes nothing (a second thread may call it), and meets the same
  // injected failures as read().
  long read_at(int handle, std::int64_t offset, char* buffer, std::size_t size) override;
  long write(int handle, const char* bytes, std::size_t size) override;
  // As write(), and keeps the bytes in text_written(): what a real system
  // would convert for the person's screen.
  long write_text(int handle, const char* bytes, std::size_t size) override {
    text_written_.append(bytes, size);
    return write(handle, bytes, size);
  }
  const std::string& text_written() const { return text_written_; }
  // A fixed answer: text goes out converted to UTF-8, as on a present-day
  // terminal.
  platform::TextForm text_form(int handle) override {
    (void)handle;
    return platform::TextForm::utf8;
  }
  std::int64_t seek(int handle, std::int64_t offset, platform::Origin origin) override;
  std::int64_t size(int handle) override;
  int reserve(int handle, std::int64_t offset, std::int64_t length) override;
  int truncate(int handle, std::int64_t length) override;
  int sync(int handle) override;
  int lock(int handle) override;
  int facts(int handle, const char* path, platform::FileFacts& facts) override;
  int path_facts(const char* path, platform::FileFacts& facts) override;
  int may_write(const char* path) override;
  unsigned long running_user() const override { return kUser; }
  const char* home_folder() const override { return home_.empty() ? nullptr : home_.c_str(); }
  void set_home(const std::string& home) { home_ = home; }
  // The environment's variables and the password database's home folder,
  // none unless set here.
  const char* environment(const char* name) const override {
    const auto it = environment_.find(name);
    return it == environment_.end() ? nullptr : it->second.c_str();
  }
  void set_environment(const std::string& name, const std::string& value) { environment_[name] = value; }
  const char* account_home() const override { return account_home_.empty() ? nullptr : account_home_.c_str(); }
  void set_account_home(const std::string& home) { account_home_ = home; }
  int make_absolute(const char* path, char* out, std::size_t size) override;
  int close(int handle) override;
  bool is_character_device(int handle) override;
  int standard_output() const override { return kOutputHandle; }
  int standard_error() const override { return kErrorHandle; }
  platform::Failure last_failure() const override { return failure_; }
  const char* failure_text() const override;

 private:
  static constexpr int kOutputHandle = 1;
  static constexpr int kErrorHandle = 2;
  struct File {
    std::string bytes;
    bool read_only = false;
    bool device = false;
    bool special = false;
    bool fail_close = false;
    bool fail_reserve = false;
    bool fail_lock = false;
    bool lock_held = false;
    int fail_sync = -1;
    int syncs = 0;
    std::optional<std::size_t> fail_read_at;
    int fail_read_after_opens = 0;
    std::optional<std::size_t> read_limit;
    std::optional<std::size_t> fail_write_at;
    int write_failures_left = -1;
    std::optional<int> opens_left;
    int opens = 0;
    std::size_t bytes_read = 0;
    std::uint64_t inode = 0;  // a new one at each add_file and add_special
    int hook_at_open = 0;
    void (*hook)(MemoryFileSystem&) = nullptr;
    platform::FileFacts facts{0, {9999, 12, 31}, true, kUser, false, false, 0};
  };
  struct Handle {
    std::string path;
    std::size_t position = 0;
    bool writable = false;
    int open_number = 0;  // 1 for the file's first open
    bool holds_lock = false;
  };

  int failed(platform::Failure failure);
  // `path` ends in a separator and some file's path begins with it: the
  // folder is there, made by its files (or by add_special).
  bool holds_folder(const std::string& path) const;
  // Copies up to `size` bytes of `file` from byte `at`, for a read by
  // `h`.  Returns the count, 0 at the end, -1 where an injected failure
  // stands first.
  static long copy_bytes(const File& file, const Handle& h, std::size_t at, char* buffer, std::size_t size);
  bool is_stream(int handle) const { return handle == kOutputHandle || handle == kErrorHandle; }

  struct DescribeHooks {
    int times;
    std::function<void(MemoryFileSystem&)> between;
    std::function<void(MemoryFileSystem&)> after;
  };

  std::map<std::string, File> files_;
  std::map<std::string, DescribeHooks> described_hooks_;
  std::uint64_t last_inode_ = 0;
  std::map<int, Handle> handles_;
  std::vector<std::string> output_writes_;
  std::string terminal_;
  std::string text_written_;
  int next_handle_ = 5;
  int reads_ = 0;
  std::optional<std::size_t> size_limit_;
  std::string current_folder_ = "/work/";
  std::string home_;
  std::map<std::string, std::string> environment_;
  std::string account_home_;
  bool refuse_new_files_ = false;
  platform::Failure failure_ = platform::Failure::none;
};

#endif  // VELDOR_TESTS_MEMORY_FILE_SYSTEM_H_
