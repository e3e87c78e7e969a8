#include "platform/windows/windows_file_system.h"
#include "platform/write_all.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

namespace platform::windows {

namespace {

constexpr UINT kShiftJis = 932;
constexpr int kLockTries = 50;  // 50 tries 100 ms apart: 5 seconds
constexpr DWORD kLockPauseMs = 100;
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;  // the lock's byte: far past any file's end

// Opens `wide` for reading so that others may still write, rename and
// delete it: a terminal program goes on with its log while a watch reads
// it.  Returns 0 with `handle` set, or the errno of the failure.
errno_t open_shared_for_reading(const wchar_t* wide, int& handle) {
  const HANDLE file = CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Only a missing file or folder needs telling apart, because failed() sorts errors into
    // missing and other; the rest become EACCES.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT : EACCES;
  }
  // On success the descriptor owns the Win32 handle, and _close releases both. Only when no
  // descriptor was made must the handle be closed here.
  handle = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
  if (handle >= 0) return 0;
  CloseHandle(file);
  return EMFILE;
}

}  // namespace

int WindowsFileSystem::failed(int error) {
  return last_.keep(error == ENOENT ? Failure::missing : Failure::other, error);
}

int WindowsFileSystem::failed_as(Failure failure, const char* text) { return last_.keep(failure, 0, text); }

int WindowsFileSystem::open_existing(const char* path, Access access) {
  // Static, which keeps 64 KB off the stack; calls share it, so two threads must not open files at
  // once.
  static wchar_t wide[32768];  // the longest path that Windows takes
  // The length -1 converts the final null too, and the flag makes a malformed byte fail the call,
  // so that no altered name is opened.
  const int length = MultiByteToWideChar(kShiftJis, MB_ERR_INVALID_CHARS, path, -1, wide, 32768);
  if (length <= 0) return failed_as(Failure::other, "not a Shift-JIS file name, or too long");
  // Without _O_CREAT or _O_TRUNC: an existing file only, never emptied.
  const int mode = (access == Access::read_write ? _O_RDWR : _O_RDONLY) | _O_BINARY | _O_NOINHERIT;
  int handle = -1;
  // Reading takes its own route because the runtime's share flags cannot let others delete or
  // rename the open file.
  const errno_t error = access == Access::read_only ? open_shared_for_reading(wide, handle)
                                                    : _wsopen_s(&handle, wide, mode, _SH_DENYNO, 0);
  if (error != 0) {
    // A folder cannot be opened at all: say what it is.
    const DWORD attributes = GetFileAttributesW(wide);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return failed_as(Failure::not_regular, "not a regular file (a directory)");
    }
    return failed(error);
  }
  struct _stat64 st;
  // Asking the open descriptor, not the path, makes sure that the answer is about the very object
  // that was opened.
  if (_fstat64(handle, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
    _close(handle);
    return failed_as(Failure::not_regular, "not a regular file (a device or a pipe)");
  }
  return handle;
}

int WindowsFileSystem::may_write(const char* path) {
  static wchar_t wide[32768];
  const int length = MultiByteToWideChar(kShiftJis, MB_ERR_INVALID_CHARS, path, -1, wide, 32768);
  if (length <= 0) return failed_as(Failure::other, "not a Shift-JIS file name, or too long");
  const errno_t error = _waccess_s(wide, 2);  // 2: may be written (not read-only)
  return error == 0 ? 0 : failed(error);
}

int WindowsFileSystem::open_for_append(const char* path) {
  static wchar_t wide[32768];
  const int length = MultiByteToWideChar(kShiftJis, MB_ERR_INVALID_CHARS, path, -1, wide, 32768);
  if (length <= 0) return failed_as(Failure::other, "not a Shift-JIS file name, or too long");
  int handle = -1;
  const int mode = _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY | _O_NOINHERIT;
  // Others may read but not write while this descriptor is open, so a second open for append fails
  // here at once, without the wait that lock() has.
  const errno_t error = _wsopen_s(&handle, wide, mode, _SH_DENYWR, _S_IREAD | _S_IWRITE);
  if (error != 0) return failed(error);
  struct _stat64 st;
  if (_fstat64(handle, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
    _close(handle);
    return failed_as(Failure::not_regular, "not a regular file (a device or a pipe)");
  }
  return handle;
}

long WindowsFileSystem::read(int handle, char* buffer, std::size_t size) {
  // _read takes no count above INT_MAX, so a larger request is served in part and the caller must
  // go on reading; 0 means the end of the file.
  const unsigned chunk = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
  const int n = _read(handle, buffer, chunk);
  if (n < 0) failed(errno);
  return n;
}

long WindowsFileSystem::write(int handle, const char* bytes, std::size_t size) {
  const long wrote = write_handle(console_, handle, bytes, size);
  if (wrote != static_cast<long>(size)) failed(errno);
  return wrote;
}

std::int64_t WindowsFileSystem::seek(int handle, std::int64_t offset, Origin origin) {
  const int whence = origin == Origin::start ? SEEK_SET : SEEK_CUR;
  const std::int64_t at = _lseeki64(handle, offset, whence);
  return at < 0 ? failed(errno) : at;
}

std::int64_t WindowsFileSystem::size(int handle) {
  struct _stat64 st;
  if (_fstat64(handle, &st) != 0) return failed(errno);
  return st.st_size;
}

int WindowsFileSystem::reserve(int handle, std::int64_t offset, std::int64_t length) {
  const std::int64_t current = size(handle);
  // size() has already noted the failure.
  if (current < 0) return -1;
  // _chsize_s would cut a longer file, so this only ever grows it. For offset 100 and length 50, a
  // file of 200 bytes is left alone and one of 120 grows to 150.
  if (length <= 0 || offset + length <= current) return 0;
  const errno_t error = _chsize_s(handle, offset + length);
  return error == 0 ? 0 : failed(error);
}

int WindowsFileSystem::truncate(int handle, std::int64_t length) {
  // A length beyond the present end extends the file with zeros.
  const errno_t error = _chsize_s(handle, length);
  return error == 0 ? 0 : failed(error);
}

int WindowsFileSystem::sync(int handle) { return _commit(handle) == 0 ? 0 : failed(errno); }

int WindowsFileSystem::lock(int handle) {
  HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(handle));
  if (file == INVALID_HANDLE_VALUE) return failed(EBADF);
  for (int attempt = 0; attempt < kLockTries; ++attempt) {
    // The structure serves only to carry the offset, here 0x7FFFFFFF00000000. No method here
    // unlocks the byte; Windows frees it once the file is closed.
    OVERLAPPED where{};
    where.OffsetHigh = kLockOffsetHigh;
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where)) return 0;
    // Only a lock held elsewhere is worth waiting for; any other error would come back on each
    // try.
    if (GetLastError() != ERROR_LOCK_VIOLATION) return failed_as(Failure::other, "the file cannot be locked");
    Sleep(kLockPauseMs);
  }
  return failed_as(Failure::locked, "locked by another run");
}

int WindowsFileSystem::facts(int handle, const char*, FileFacts& facts) {
  struct _stat64 st;
  if (_fstat64(handle, &st) != 0) return failed(errno);
  facts = FileFacts{};
  facts.size = st.st_size;
  const __time64_t changed = st.st_mtime;
  const struct tm* local = _localtime64(&changed);  // one thread: its static result is ours
  if (local == nullptr) return failed(EINVAL);
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become January 2024.
  facts.modified = Date{local->tm_year + 1900, local->tm_mon + 1, local->tm_mday};
  return 0;
}

int WindowsFileSystem::make_absolute(const char* path, char* out, std::size_t size) {
  if (_fullpath(out, path, size) == nullptr) return failed(ERANGE);
  return 0;
}

int WindowsFileSystem::close(int handle) { return _close(handle) == 0 ? 0 : failed(errno); }

bool WindowsFileSystem::is_character_device(int handle) {
  struct _stat64 st;
  // A descriptor that cannot be queried counts as no device, and the last failure stays as it was.
  return _fstat64(handle, &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFCHR;
}

std::size_t WindowsFileSystem::shift_jis_of(char32_t point, char* out) {
  if (point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  wchar_t wide[2];
  int units = 1;
  if (point < 0x10000) {
    wide[0] = static_cast<wchar_t>(point);
  } else {
    wide[0] = static_cast<wchar_t>(0xD800 + ((point - 0x10000) >> 10));
    wide[1] = static_cast<wchar_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    units = 2;
  }
  char bytes[4];
  BOOL lost = FALSE;
  const int size = WideCharToMultiByte(kShiftJis, WC_NO_BEST_FIT_CHARS, wide, units, bytes, sizeof bytes, nullptr, &lost);
  if (lost || size < 1 || size > 2) return 0;
  const auto first = static_cast<unsigned char>(bytes[0]);
  // Only a character that a screen shows as such, never a control.
  if (size == 1 && !((first >= 0x20 && first <= 0x7E) || (first >= 0xA1 && first <= 0xDF))) return 0;
  if (size == 2 && !((first >= 0x81 && first <= 0x9F) || (first >= 0xE0 && first <= 0xFC))) return 0;
  std::memcpy(out, bytes, static_cast<std::size_t>(size));
  return static_cast<std::size_t>(size);
}

}  // namespace platform::windows
