#include "platform/posix/console_output.h"

#include "platform/posix/output_form.h"
#include "platform/write_all.h"

namespace platform::posix {

ConsoleOutput::ConsoleOutput(int fd)
    : fd_(fd),
      form_(text_form_of(this_process_locale(fd))),
      converting_(form_ == TextForm::utf8),
      converter_(/*keep_widths=*/true) {}

long ConsoleOutput::write(const char* bytes, std::size_t size) {
  if (!converting_) return write_all(fd_, bytes, size);
  constexpr std::size_t kSlice = 512;
  char out[SjisToUtf8::output_bound(kSlice)];
  std::size_t done = 0;
  while (done < size) {
    const std::size_t n = size - done < kSlice ? size - done : kSlice;
    const std::size_t produced = converter_.feed(bytes + done, n, out);
    // Progress counts input bytes, not the UTF-8 bytes produced: 1200 bytes go as 512, 512 and
    // 176, and a failure in the second slice returns 512.
    if (write_all(fd_, out, produced) != static_cast<long>(produced)) break;
    done += n;
  }
  return static_cast<long>(done);
}

int ConsoleOutput::finish() {
  if (!converting_) return 0;
  char out[4];
  const std::size_t produced = converter_.finish(out);
  return write_all(fd_, out, produced) == static_cast<long>(produced) ? 0 : -1;
}

}  // namespace platform::posix
