#include "platform/windows/interpreter_pause.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace platform::windows {

namespace {

bool is_file(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Looks for COMMAND.COM, then COMMAND.EXE, in the `length` bytes of `dir`.
bool find_in(const char* dir, std::size_t length, char* path, std::size_t size) {
  for (const char* name : {"COMMAND.COM", "COMMAND.EXE"}) {
    const bool needs_separator = length > 0 && dir[length - 1] != '\\' && dir[length - 1] != '/';
    const int n = std::snprintf(path, size, "%.*s%s%s", static_cast<int>(length), dir, needs_separator ? "\\" : "", name);
    // snprintf returns the length it wanted to write, so a path that was cut short is passed over,
    // not tested.
    if (n > 0 && static_cast<std::size_t>(n) < size && is_file(path)) return true;
  }
  return false;
}

// Set by the console's control handler while the pause waits: Ctrl-C or
// Ctrl-Break broke it off.
volatile LONG g_broken_off = 0;

BOOL WINAPI on_control(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  InterlockedExchange(&g_broken_off, 1);
  return TRUE;  // handled: the run ends by itself, with nothing recorded
}

}  // namespace

bool find_interpreter(char* path, std::size_t size) {
  const DWORD named = GetEnvironmentVariableA("COMSPEC", path, static_cast<DWORD>(size));
  // A value that fits gives its length without the final null; one that does not gives the size
  // needed. 0, for unset or empty, goes on to the search. The file itself is not checked here.
  if (named > 0 && named < size) return true;
  if (named >= size) return false;  // set, but too long to be a path
  if (find_in(".\\", 2, path, size)) return true;
  char search[32768];  // the largest value that the environment holds
  const DWORD length = GetEnvironmentVariableA("PATH", search, sizeof search);
  if (length == 0 || length >= sizeof search) return false;
  for (const char* dir = search; *dir != '\0';) {
    const char* end = std::strchr(dir, ';');
    const std::size_t dir_length = end ? static_cast<std::size_t>(end - dir) : std::strlen(dir);
    // An empty entry, as between the semicolons of "A;;B", is skipped.
    if (dir_length > 0 && find_in(dir, dir_length, path, size)) return true;
    dir += dir_length;
    if (*dir == ';') ++dir;
  }
  return false;
}

std::int16_t InterpreterPause::wait_for_key() {
  char program[MAX_PATH];
  if (!find_interpreter(program, sizeof program)) return -1;
  // The program's own name first, quoted, as a command line has it.
  char command_line[MAX_PATH + 16];
  std::snprintf(command_line, sizeof command_line, "\"%s\" /C PAUSE", program);
  STARTUPINFOA startup;
  std::memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  InterlockedExchange(&g_broken_off, 0);
  SetConsoleCtrlHandler(on_control, TRUE);
  if (!CreateProcessA(program, command_line, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    SetConsoleCtrlHandler(on_control, FALSE);
    return -1;
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  SetConsoleCtrlHandler(on_control, FALSE);
  DWORD code = 0;
  const bool known = GetExitCodeProcess(process.hProcess, &code) != 0;
  CloseHandle(process.hProcess);
  if (InterlockedCompareExchange(&g_broken_off, 0, 0) != 0) return kBrokenOff;
  return known ? static_cast<std::int16_t>(code & 0xFF) : -1;
}

}  // namespace platform::windows
