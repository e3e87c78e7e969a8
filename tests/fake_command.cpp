// Stands in for COMMAND.COM in the pause tests: writes the command line it
// was started with to "command_line.txt" in the current directory and
// exits with 7.
#include <windows.h>

#include <cstdio>

int main() {
  std::FILE* out = std::fopen("command_line.txt", "wb");
  if (out == nullptr) return 1;
  std::fputs(GetCommandLineA(), out);
  return std::fclose(out) == 0 ? 7 : 1;
}
