#include "platform/windows/windows_file_system.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <climits>

namespace platform::windows {

namespace {

constexpr UINT kShiftJis = 932;

}  // namespace

int WindowsFileSystem::open_existing(const char* path, Access access) {
  wchar_t wide[MAX_PATH];
  const int length = MultiByteToWideChar(kShiftJis, MB_ERR_INVALID_CHARS, path, -1, wide, MAX_PATH);
  if (length <= 0) return -1;  // not Shift-JIS, or too long for a path
  // Without _O_CREAT or _O_TRUNC: an existing file only, never emptied.
  const int mode = (access == Access::read_write ? _O_RDWR : _O_RDONLY) | _O_BINARY | _O_NOINHERIT;
  int handle = -1;
  if (_wsopen_s(&handle, wide, mode, _SH_DENYNO, 0) != 0) return -1;
  if (access == Access::read_write) {
    for (int& slot : writable_) {
      if (slot < 0) {
        slot = handle;
        break;
      }
    }
  }
  return handle;
}

long WindowsFileSystem::read(int handle, char* buffer, std::size_t size) {
  const unsigned chunk = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
  return _read(handle, buffer, chunk);
}

long WindowsFileSystem::write(int handle, const char* bytes, std::size_t size) {
  if (handle == console_.fd()) return console_.write(bytes, size);
  return write_all(handle, bytes, size);
}

std::int64_t WindowsFileSystem::seek(int handle, std::int64_t offset, Origin origin) {
  const int whence = origin == Origin::start ? SEEK_SET : origin == Origin::current ? SEEK_CUR : SEEK_END;
  return _lseeki64(handle, offset, whence);
}

int WindowsFileSystem::close(int handle) {
  int result = 0;
  for (int& slot : writable_) {
    if (slot != handle) continue;
    slot = -1;
    if (_commit(handle) != 0) result = -1;
  }
  if (_close(handle) != 0) result = -1;
  return result;
}

bool WindowsFileSystem::is_character_device(int handle) {
  struct _stat64 st;
  return _fstat64(handle, &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFCHR;
}

}  // namespace platform::windows
