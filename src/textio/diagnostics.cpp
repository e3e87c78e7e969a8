#include "textio/diagnostics.h"

#include <cstddef>
#include <cstring>

namespace textio {

namespace {

constexpr std::size_t kLineSize = 8192;

// Appends `text` to line[0, used) as far as it fits before the final LF.
void append(char* line, std::size_t& used, const char* text) {
  const std::size_t length = std::strlen(text);
  const std::size_t room = kLineSize - 1 - used;
  const std::size_t n = length < room ? length : room;
  std::memcpy(line + used, text, n);
  used += n;
}

}  // namespace

void Diagnostics::report(const char* subject, const char* reason) { write_line(subject, reason, ""); }

void Diagnostics::report(const char* subject, const char* reason, const char* more) {
  write_line(subject, reason, more);
}

void Diagnostics::note(const char* subject, const char* text) {
  char reason[kLineSize];
  std::size_t used = 0;
  append(reason, used, "note: ");
  append(reason, used, text);
  reason[used] = '\0';
  write_line(subject, reason, "");
}

void Diagnostics::report_failure(const char* subject, const char* more) {
  write_line(subject, files_.failure_text(), more);
}

void Diagnostics::write_line(const char* subject, const char* reason, const char* more) {
  // The whole line is made before anything is written, in one write.
  char line[kLineSize];
  std::size_t used = 0;
  append(line, used, "veldor: ");
  if (*subject != '\0') {
    append(line, used, subject);
    append(line, used, ": ");
  }
  append(line, used, reason);
  if (*more != '\0') {
    append(line, used, "; ");
    append(line, used, more);
  }
  line[used++] = '\n';
  if (!holding_) {
    files_.write(files_.standard_error(), line, used);
    return;
  }
  if (held_size_ + used > kHeldSize) write_held();
  std::memcpy(held_ + held_size_, line, used);
  held_size_ += used;
}

void Diagnostics::write_held() {
  if (held_size_ > 0) files_.write(files_.standard_error(), held_, held_size_);
  held_size_ = 0;
}

void Diagnostics::release() {
  write_held();
  holding_ = false;
}

}  // namespace textio
