// Standard output on Windows.  The program writes Shift-JIS.  Where
// standard output is a console, the text is converted from code page 932
// to UTF-16 and written with WriteConsoleW, so it shows right whatever the
// console's code page, and the console interprets the escape sequences for
// the run.  Where it is a file or a pipe, the bytes pass unchanged.
#ifndef VELDOR_PLATFORM_WINDOWS_CONSOLE_OUTPUT_H_
#define VELDOR_PLATFORM_WINDOWS_CONSOLE_OUTPUT_H_

#include <cstddef>

namespace platform::windows {

// Writes all `size` bytes to the C runtime's descriptor `fd`.  Returns the
// count written; fewer than `size` means a failure.
long write_all(int fd, const char* bytes, std::size_t size);

// The length of the longest start of bytes[0, size) that holds whole
// Shift-JIS characters: `size`, or one less when the last byte is the lead
// byte of a character whose second byte has not come.
std::size_t whole_characters(const char* bytes, std::size_t size);

class ConsoleOutput {
 public:
  // Puts the C runtime's standard output into binary mode (the text
  // streams write CR LF themselves) and, on a console, turns on its
  // escape-sequence processing until finish().
  ConsoleOutput();
  ~ConsoleOutput();
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  // Writes `size` bytes of Shift-JIS text.  Returns `size`, or fewer when
  // the device failed.  On a console a lead byte at the end is held until
  // its second byte comes.
  long write(const char* bytes, std::size_t size);

  // Writes out a byte left held, and gives the console back its mode.
  // Returns 0, or -1 when that write failed.
  int finish();

  int fd() const { return 1; }
  bool is_console() const { return console_ != nullptr; }

 private:
  bool write_console(const char* bytes, std::size_t size);

  void* console_ = nullptr;  // the console's output handle, or none
  unsigned long saved_mode_ = 0;
  char held_ = 0;
  bool holding_ = false;
};

}  // namespace platform::windows

#endif  // VELDOR_PLATFORM_WINDOWS_CONSOLE_OUTPUT_H_
