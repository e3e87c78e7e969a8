#include "textio/diagnostics.h"

#include <cstddef>
#include <cstring>

#include "textio/display_text.h"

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

// Appends a path or a value as the screen shows it (escape_for_display),
// as far as it fits whole before the final LF.
void append_shown(char* line, std::size_t& used, const char* text) {
  used += escape_for_display(text, std::strlen(text), line + used, kLineSize - used);
}

}  // namespace

void Diagnostics::report(const char* subject, const char* reason) { write_line(subject, reason, nullptr, ""); }

void Diagnostics::report(const char* subject, const char* reason, const char* more) {
  write_line(subject, reason, nullptr, more);
}

void Diagnostics::note(const char* subject, const char* text) {
  char reason[kLineSize];
  std::size_t used = 0;
  append(reason, used, "note: ");
  append(reason, used, text);
  reason[used] = '\0';
  write_line(subject, reason, nullptr, "");
}

void Diagnostics::report_failure(const char* subject, const char* more) {
  write_line(subject, nullptr, files_.failure_text(), more);
}

void Diagnostics::write_line(const char* subject, const char* reason, const char* library_reason, const char* more) {
  // The whole line is made before anything is written, in one write.
  char line[kLineSize];
  std::size_t used = 0;
  append(line, used, "veldor: ");
  if (*subject != '\0') {
    append_shown(line, used, subject);
    append(line, used, ": ");
  }
  if (reason != nullptr) {
    append_shown(line, used, reason);
  } else {
    append(line, used, library_reason);
  }
  if (*more != '\0') {
    append(line, used, "; ");
    append_shown(line, used, more);
  }
  line[used++] = '\n';
  write_bytes(line, used);
}

void Diagnostics::show(const char* text, bool shift_jis) {
  char line[kLineSize];
  std::size_t used = 0;
  append(line, used, text);
  line[used++] = '\n';
  write_bytes(line, used, shift_jis);
}

void Diagnostics::write_bytes(const char* bytes, std::size_t size, bool text) {
  if (!holding_) {
    if (text) {
      files_.write_text(files_.standard_error(), bytes, size);
    } else {
      files_.write(files_.standard_error(), bytes, size);
    }
    return;
  }
  const bool joins = part_count_ > 0 && parts_[part_count_ - 1].text == text;
  if (held_size_ + size > kHeldSize || (!joins && part_count_ == kHeldParts)) write_held();
  std::memcpy(held_ + held_size_, bytes, size);
  held_size_ += size;
  if (part_count_ > 0 && parts_[part_count_ - 1].text == text) {
    parts_[part_count_ - 1].end = held_size_;
  } else {
    parts_[part_count_++] = HeldPart{held_size_, text};
  }
}

void Diagnostics::write_held() {
  std::size_t from = 0;
  for (int i = 0; i < part_count_; ++i) {
    const HeldPart& part = parts_[i];
    if (part.text) {
      files_.write_text(files_.standard_error(), held_ + from, part.end - from);
    } else {
      files_.write(files_.standard_error(), held_ + from, part.end - from);
    }
    from = part.end;
  }
  held_size_ = 0;
  part_count_ = 0;
}

void Diagnostics::release() {
  write_held();
  holding_ = false;
}

}  // namespace textio
