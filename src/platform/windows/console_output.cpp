#include "platform/windows/console_output.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <climits>

namespace platform::windows {

namespace {

constexpr UINT kShiftJis = 932;

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

// The console and its mode as the run found them, for the handler that
// puts them back when Ctrl-C or a closed window ends the process.
HANDLE g_console = nullptr;
DWORD g_saved_mode = 0;

BOOL WINAPI restore_on_signal(DWORD) {
  if (g_console != nullptr) SetConsoleMode(g_console, g_saved_mode);
  return FALSE;  // and let the default handling end the process
}

}  // namespace

long write_all(int fd, const char* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const std::size_t left = size - done;
    const unsigned chunk = left > INT_MAX ? INT_MAX : static_cast<unsigned>(left);
    const int n = _write(fd, bytes + done, chunk);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

std::size_t whole_characters(const char* bytes, std::size_t size) {
  std::size_t at = 0;
  while (at < size) {
    const bool lead = IsDBCSLeadByteEx(kShiftJis, static_cast<BYTE>(bytes[at])) != 0;
    if (lead && at + 1 == size) break;
    at += lead ? 2 : 1;
  }
  return at;
}

ConsoleOutput::ConsoleOutput() {
  _setmode(fd(), _O_BINARY);
  HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode)) return;
  console_ = handle;
  saved_mode_ = mode;
  g_console = handle;
  g_saved_mode = mode;
  SetConsoleCtrlHandler(restore_on_signal, TRUE);
  SetConsoleMode(handle, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

ConsoleOutput::~ConsoleOutput() { finish(); }

long ConsoleOutput::write(const char* bytes, std::size_t size) {
  if (console_ == nullptr) return write_all(fd(), bytes, size);
  std::size_t done = 0;
  if (holding_ && size > 0) {
    const char pair[2] = {held_, bytes[0]};
    holding_ = false;
    if (!write_console(pair, 2)) return 0;
    done = 1;
  }
  // Whole characters only: a lead byte at the end waits for its partner.
  const std::size_t whole = done + whole_characters(bytes + done, size - done);
  if (!write_console(bytes + done, whole - done)) return static_cast<long>(done);
  if (whole < size) {
    held_ = bytes[whole];
    holding_ = true;
  }
  return static_cast<long>(size);
}

bool ConsoleOutput::write_console(const char* bytes, std::size_t size) {
  // Converted in slices, so that no buffer is needed beyond the stack's.
  constexpr std::size_t kSlice = 512;
  wchar_t wide[kSlice * 2];
  while (size > 0) {
    // Never cut between the two bytes of a character.
    const std::size_t n = size <= kSlice ? size : whole_characters(bytes, kSlice);
    const int count = MultiByteToWideChar(kShiftJis, 0, bytes, static_cast<int>(n), wide, static_cast<int>(kSlice * 2));
    if (count <= 0) return false;
    for (int written_total = 0; written_total < count;) {
      DWORD written = 0;
      if (!WriteConsoleW(console_, wide + written_total, static_cast<DWORD>(count - written_total), &written, nullptr) ||
          written == 0) {
        return false;
      }
      written_total += static_cast<int>(written);
    }
    bytes += n;
    size -= n;
  }
  return true;
}

int ConsoleOutput::finish() {
  int result = 0;
  if (holding_) {
    holding_ = false;
    if (console_ != nullptr && !write_console(&held_, 1)) result = -1;
  }
  if (console_ != nullptr) {
    SetConsoleMode(console_, saved_mode_);
    SetConsoleCtrlHandler(restore_on_signal, FALSE);
    g_console = nullptr;
    console_ = nullptr;
  }
  return result;
}

}  // namespace platform::windows
