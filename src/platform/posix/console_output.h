// Standard output on a POSIX system.  The program writes Shift-JIS; where
// the locale's character set is UTF-8, and in the C locale on a terminal,
// the bytes are converted here, at the last step before the terminal.
// Elsewhere (a Shift-JIS locale, the C locale into a pipe or a file) they
// pass unchanged: see output_form.h.  Each double-byte character keeps the
// two columns it has on the DOS console (see SjisToUtf8).
#ifndef VELDOR_PLATFORM_POSIX_CONSOLE_OUTPUT_H_
#define VELDOR_PLATFORM_POSIX_CONSOLE_OUTPUT_H_

#include <cstddef>

#include "platform/file_system.h"
#include "platform/posix/sjis_to_utf8.h"

namespace platform::posix {

class ConsoleOutput {
 public:
  // Takes the character set from the environment's locale (LC_ALL,
  // LC_CTYPE, LANG) and from whether `fd` is a terminal.
  explicit ConsoleOutput(int fd);

  // Writes `size` bytes of Shift-JIS text.  Returns `size`, or fewer when
  // the device failed.
  long write(const char* bytes, std::size_t size);

  // Writes out a character left incomplete at the end of the output.
  // Returns 0, or -1 when that write failed.
  int finish();

  int fd() const { return fd_; }
  // The form in which the text goes out (see output_form.h).
  TextForm form() const { return form_; }

 private:
  int fd_;
  TextForm form_;
  bool converting_;
  SjisToUtf8 converter_;
};

}  // namespace platform::posix

#endif  // VELDOR_PLATFORM_POSIX_CONSOLE_OUTPUT_H_
