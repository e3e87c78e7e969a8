#include "platform/windows/windows_watch_wait.h"

#include <windows.h>

namespace platform::windows {

namespace {

constexpr DWORD kTickMs = 1000;

// Set by the control handler, which runs on a thread of its own.
HANDLE g_stop = nullptr;

BOOL WINAPI on_control(DWORD) {
  if (g_stop != nullptr) SetEvent(g_stop);
  // The window closing ends the process once the handler returns: give the
  // watch a moment to end on its own first.
  Sleep(kTickMs);
  return TRUE;
}

}  // namespace

void WindowsWatchWait::begin(const char*) {
  g_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(on_control, TRUE);
}

Wake WindowsWatchWait::wait() {
  if (g_stop == nullptr) {
    Sleep(kTickMs);
    return Wake::tick;
  }
  return WaitForSingleObject(g_stop, kTickMs) == WAIT_OBJECT_0 ? Wake::stop : Wake::tick;
}

void WindowsWatchWait::end() {
  SetConsoleCtrlHandler(on_control, FALSE);
  if (g_stop != nullptr) CloseHandle(g_stop);
  g_stop = nullptr;
}

}  // namespace platform::windows
