#include "platform/posix/posix_file_system.h"

#include "platform/posix/group_lookup.h"
#include "platform/write_all.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace platform::posix {

namespace {

constexpr int kLockTries = 50;          // 50 tries 100 ms apart: 5 seconds
constexpr long kLockPauseNs = 100000000;

// The texts are literals, so the pointer stays good for the whole run.
const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "not a regular file (a directory)";
  if (S_ISCHR(mode)) return "not a regular file (a character device)";
  if (S_ISBLK(mode)) return "not a regular file (a block device)";
  if (S_ISFIFO(mode)) return "not a regular file (a FIFO)";
  if (S_ISSOCK(mode)) return "not a regular file (a socket)";
  return "not a regular file";
}

}  // namespace

// ENOTDIR counts as missing too: where `a` is a plain file, the path a/b names nothing, just like
// an absent name.
int PosixFileSystem::failed(int error) {
  return last_.keep(error == ENOENT || error == ENOTDIR ? Failure::missing : Failure::other, error);
}

PosixFileSystem::PosixFileSystem(ConsoleOutput& console) : console_(console), error_text_(2), user_(::geteuid()) {}

int PosixFileSystem::open_existing(const char* path, Access access) {
  // Without O_CREAT or O_TRUNC: an existing file only, never emptied.
  const int mode = access == Access::read_write ? O_RDWR : O_RDONLY;
  int fd;
  do {
    fd = ::open(path, mode | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  struct stat st;
  // Some are refused by open itself: a directory for writing (EISDIR), a
  // socket (ENXIO).  Say what stands there, not what open made of it.
  if (fd < 0) {
    const int error = errno;
    if (::stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
      return last_.keep(Failure::not_regular, 0, kind_of(st.st_mode));
    }
    return failed(error);
  }
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return failed(error);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return last_.keep(Failure::not_regular, 0, kind_of(st.st_mode));
  }
  return regular(fd);
}

namespace {

FileIdentity identity_of(const struct stat& st) {
  FileIdentity identity;
  identity.kind = S_ISREG(st.st_mode)   ? FileIdentity::Kind::regular
                  : S_ISLNK(st.st_mode) ? FileIdentity::Kind::link
                                        : FileIdentity::Kind::other;
  identity.device = static_cast<std::uint64_t>(st.st_dev);
  identity.inode = static_cast<std::uint64_t>(st.st_ino);
  identity.owner = st.st_uid;
  return identity;
}

FileIdentity path_identity(const char* path) {
  struct stat st;
  return ::lstat(path, &st) == 0 ? identity_of(st) : FileIdentity{};
}

}  // namespace

int PosixFileSystem::open_described(const char* path, OpenedIdentities& seen) {
  seen = OpenedIdentities{};
  seen.known = true;
  seen.before = path_identity(path);
  // Where a regular file stood, a link put there since is not followed.
  const int no_follow = seen.before.kind == FileIdentity::Kind::regular ? O_NOFOLLOW : 0;
  int fd;
  do {
    fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | no_follow);
  } while (fd < 0 && errno == EINTR);
  const int open_error = errno;
  struct stat st;
  const bool stated = fd >= 0 && ::fstat(fd, &st) == 0;
  const int stat_error = errno;
  if (stated) seen.opened = identity_of(st);
  seen.after = path_identity(path);
  if (fd < 0) {
    // A directory or socket refused by open itself: say what stood there.
    if (seen.before.kind == FileIdentity::Kind::other && open_error != ENOENT && open_error != ELOOP &&
        ::stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
      return last_.keep(Failure::not_regular, 0, kind_of(st.st_mode));
    }
    return failed(open_error);
  }
  if (!stated) {
    ::close(fd);
    return failed(stat_error);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return last_.keep(Failure::not_regular, 0, kind_of(st.st_mode));
  }
  described_.handle = fd;
  described_.st = st;
  described_.after = seen.after;
  return regular(fd);
}

int PosixFileSystem::open_for_append(const char* path) {
  int fd;
  do {
    fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno == ELOOP ? last_.keep(Failure::other, 0, "a symbolic link") : failed(errno);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return last_.keep(Failure::not_regular, 0, kind_of(st.st_mode));
  }
  return regular(fd);
}

int PosixFileSystem::regular(int handle) {
  if (handle >= 0 && handle < kMarkedHandles) regular_.set(static_cast<std::size_t>(handle));
  return handle;
}

// May return fewer bytes than asked for, and 0 at the end of the file; neither is a failure.
long PosixFileSystem::read(int handle, char* buffer, std::size_t size) {
  ssize_t n;
  do {
    n = ::read(handle, buffer, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) failed(errno);
  return static_cast<long>(n);
}

// Leaves the descriptor's own offset where it was, so it can be mixed with read and seek.
long PosixFileSystem::read_at(int handle, std::int64_t offset, char* buffer, std::size_t size) {
  ssize_t n;
  do {
    n = ::pread(handle, buffer, size, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return static_cast<long>(n);
}

long PosixFileSystem::write(int handle, const char* bytes, std::size_t size) {
  const long wrote = write_handle(console_, handle, bytes, size);
  if (wrote != static_cast<long>(size)) failed(errno);
  return wrote;
}

long PosixFileSystem::write_text(int handle, const char* bytes, std::size_t size) {
  if (handle != error_text_.fd()) return write(handle, bytes, size);
  long wrote = error_text_.write(bytes, size);
  if (error_text_.finish() != 0 && wrote == static_cast<long>(size)) wrote = -1;
  if (wrote != static_cast<long>(size)) failed(errno);
  return wrote;
}

TextForm PosixFileSystem::text_form(int handle) {
  if (handle == error_text_.fd()) return error_text_.form();
  if (handle == console_.fd()) return console_.form();
  return TextForm::bytes;
}

// An origin other than start counts from the current position, so an offset of 0 there just tells
// the position.
std::int64_t PosixFileSystem::seek(int handle, std::int64_t offset, Origin origin) {
  const int whence = origin == Origin::start ? SEEK_SET : SEEK_CUR;
  const off_t at = ::lseek(handle, static_cast<off_t>(offset), whence);
  if (at < 0) return failed(errno);
  return static_cast<std::int64_t>(at);
}

std::int64_t PosixFileSystem::size(int handle) {
  struct stat st;
  if (::fstat(handle, &st) != 0) return failed(errno);
  return static_cast<std::int64_t>(st.st_size);
}

int PosixFileSystem::reserve(int handle, std::int64_t offset, std::int64_t length) {
  if (length <= 0) return 0;
#if defined(__linux__)
  // The blocks without the length: a run killed before it writes leaves
  // the file as it was.  That way does not see the file size limit.
  struct rlimit limit;
  // Checked by hand, since the call below does not. With a limit of 1000000, offset 900000 and
  // length 200000 end at 1100000 and give EFBIG, while an end exactly at the limit passes.
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<rlim_t>(offset + length) > limit.rlim_cur) {
    return failed(EFBIG);
  }
  int result;
  do {
    result = ::fallocate(handle, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset), static_cast<off_t>(length));
  } while (result != 0 && errno == EINTR);
  if (result == 0) return 0;
  // These two say that the file system or kernel lacks the call, so the portable way below is
  // tried; any other error, such as ENOSPC, is final.
  if (errno != EOPNOTSUPP && errno != ENOSYS) return failed(errno);
#endif
  int error;
  do {
    // Returns its error instead of setting errno. Unlike fallocate above, it also raises the
    // file's length when the range ends past it.
    error = ::posix_fallocate(handle, static_cast<off_t>(offset), static_cast<off_t>(length));
  } while (error == EINTR);
  return error == 0 ? 0 : failed(error);
}

// A length beyond the present end extends the file, and the added part reads as zeros.
int PosixFileSystem::truncate(int handle, std::int64_t length) {
  int result;
  do {
    result = ::ftruncate(handle, static_cast<off_t>(length));
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : failed(errno);
}

int PosixFileSystem::sync(int handle) {
  // EINVAL: a file that cannot be synced, which holds nothing to lose.
  if (::fsync(handle) != 0 && errno != EINVAL) return failed(errno);
  return 0;
}

int PosixFileSystem::lock(int handle) {
  for (int attempt = 0;; ++attempt) {
    // The lock belongs to the open file, not to the process: a second open of the same file is
    // refused even within one run.
    if (::flock(handle, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return failed(errno);
    // The last refused try returns without a pause: 50 refusals have 49 pauses between them, about
    // 4.9 seconds.
    if (attempt + 1 == kLockTries) {
      return last_.keep(Failure::locked, 0, "locked by another run");
    }
    struct timespec pause = {0, kLockPauseNs};
    ::nanosleep(&pause, nullptr);
  }
}

namespace {

// Whether the file open as `handle` (or, with -1, at `path`) has an
// access control list beyond its mode bits.
bool has_access_list(int handle, const char* path) {
  constexpr char kAccessList[] = "system.posix_acl_access";
  const ssize_t size = handle >= 0 ? ::fgetxattr(handle, kAccessList, nullptr, 0)
                                   : ::getxattr(path, kAccessList, nullptr, 0);
  return size > 0;
}

// The facts that a stat of the file (open as `handle`, or -1) tells, and
// of the link at `path`: as `link` saw it where given, else by a look now.
int facts_of(const struct stat& st, int handle, const char* path, FileFacts& facts,
             const FileIdentity* link = nullptr) {
  facts = FileFacts{};
  facts.size = static_cast<std::int64_t>(st.st_size);
  struct tm local;
  const time_t changed = st.st_mtime;
  if (::localtime_r(&changed, &local) == nullptr) return -1;
  facts.modified = Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  facts.owners_known = true;
  facts.owner = st.st_uid;
  facts.others_may_write = (st.st_mode & S_IWOTH) != 0;
  facts.group_may_write = (st.st_mode & S_IWGRP) != 0;
  if (facts.group_may_write) {
    look_up_group(st.st_uid, st.st_gid, facts);
    facts.access_list = has_access_list(handle, path);
  }
  if (link != nullptr) {
    facts.via_link = link->kind == FileIdentity::Kind::link;
    facts.link_owner = link->owner;
    return 0;
  }
  struct stat named;
  if (::lstat(path, &named) == 0 && S_ISLNK(named.st_mode)) {
    facts.via_link = true;
    facts.link_owner = named.st_uid;
  }
  return 0;
}

}  // namespace

int PosixFileSystem::facts(int handle, const char* path, FileFacts& facts) {
  // Right after open_described: what its looks at the handle and the path
  // saw, not asked again.
  if (handle >= 0 && handle == described_.handle) {
    errno = 0;
    return facts_of(described_.st, handle, path, facts, &described_.after) == 0 ? 0
                                                                                 : failed(errno != 0 ? errno : EOVERFLOW);
  }
  struct stat st;
  if (::fstat(handle, &st) != 0) return failed(errno);
  return facts_of(st, handle, path, facts) == 0 ? 0 : failed(errno != 0 ? errno : EOVERFLOW);
}

int PosixFileSystem::may_write(const char* path) {
  return ::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0 ? 0 : failed(errno);
}

int PosixFileSystem::path_facts(const char* path, FileFacts& facts) {
  struct stat st;
  if (::stat(path, &st) != 0 && ::lstat(path, &st) != 0) return -1;
  return facts_of(st, -1, path, facts);
}

unsigned long PosixFileSystem::running_user() const { return user_; }

// An empty HOME counts as unset.
const char* PosixFileSystem::home_folder() const {
  const char* home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? home : nullptr;
}

const char* PosixFileSystem::environment(const char* name) const { return std::getenv(name); }

const char* PosixFileSystem::account_home() const {
  const struct passwd* account = ::getpwuid(::geteuid());
  return account != nullptr && account->pw_dir != nullptr && *account->pw_dir != '\0' ? account->pw_dir : nullptr;
}

// Only joins the two texts: "..", "." and links stay as they are. On failure `out` may already
// hold part of the result.
int PosixFileSystem::make_absolute(const char* path, char* out, std::size_t size) {
  const std::size_t length = std::strlen(path);
  if (path[0] == '/') {
    if (length + 1 > size) return failed(ENAMETOOLONG);
    std::memcpy(out, path, length + 1);
    return 0;
  }
  if (::getcwd(out, size) == nullptr) return failed(errno == ERANGE ? ENAMETOOLONG : errno);
  std::size_t used = std::strlen(out);
  // The root folder already ends in a slash and gets no second one.
  if (used == 0 || out[used - 1] != '/') {
    if (used + 1 >= size) return failed(ENAMETOOLONG);
    out[used++] = '/';
  }
  // The 1 is for the closing zero. In /tmp with the path a.txt, used is 5 and length 5, so a size
  // of 11 just fits and 10 is too small.
  if (used + length + 1 > size) return failed(ENAMETOOLONG);
  std::memcpy(out + used, path, length + 1);
  return 0;
}

int PosixFileSystem::close(int handle) {
  if (handle >= 0 && handle < kMarkedHandles) regular_.reset(static_cast<std::size_t>(handle));
  if (handle == described_.handle) described_.handle = -1;
  // On Linux the descriptor is released even when close reports EINTR.
  if (::close(handle) != 0 && errno != EINTR) return failed(errno);
  return 0;
}

bool PosixFileSystem::is_character_device(int handle) {
  if (handle >= 0 && handle < kMarkedHandles && regular_.test(static_cast<std::size_t>(handle))) return false;
  struct stat st;
  return ::fstat(handle, &st) == 0 && S_ISCHR(st.st_mode);
}

}  // namespace platform::posix
