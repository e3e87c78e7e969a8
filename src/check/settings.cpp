#include "check/settings.h"

#include <cstring>

#include "check/texts.h"

namespace check {

namespace {

constexpr int kLineCapacity = 40;
constexpr std::size_t kNamePartSize = 10;  // `*h` and `*w`: 8 bytes and the LF

bool is_marker(const char* line, char letter) { return line[0] == '*' && line[1] == letter; }

Result fail(Run& run, const char* message, Result result) {
  run.console.print_line(message);
  return result;
}

// Reads the value line of a marker into `line`, which it makes the current
// line.
Result read_value(Run& run, textio::TextStream* file, char* line) {
  if (textio::read_line(line, kLineCapacity, file) != nullptr) return kOk;
  run.console.print_line(texts::kSettingsReadFailed);
  run.console.print_line(texts::kFailureBells);
  return kReadFailed;
}

// Appends `part` up to its LF to `name` (kPathSize bytes with terminator).
bool append_part(char* name, const char* part) {
  const std::size_t used = std::strlen(name);
  const char* newline = std::strchr(part, '\n');
  const std::size_t length = newline ? static_cast<std::size_t>(newline - part) : std::strlen(part);
  if (used + length + 1 > kPathSize) return false;
  std::memcpy(name + used, part, length);
  name[used + length] = '\0';
  return true;
}

Result compose_log_name(Run& run, const char* head, const char* tail) {
  char* name = run.state.log_path;
  cut_at_newline(name);
  if (!append_part(name, head) || !append_part(name, run.state.date_stamp) || !append_part(name, tail)) {
    return fail(run, texts::kSettingsValueTooLong, kReadFailed);
  }
  return kOk;
}

}  // namespace

Result read_settings(Run& run) {
  textio::TextStream* file = run.io.open_for_reading(run.state.settings_path);
  if (file == nullptr) return fail(run, texts::kSettingsOpenFailed, kOpenFailed);

  char line[kLineCapacity];
  char head[kNamePartSize] = {};
  char tail[kNamePartSize] = {};
  // Each marker's value line becomes the current line for the markers
  // tested after it, so a value that looks like a later marker acts as one.
  struct Field {
    char letter;
    char* dest;
    std::size_t size;
  };
  const Field fields[] = {
      {'d', run.state.log_path, kPathSize},
      {'h', head, sizeof head},
      {'w', tail, sizeof tail},
      {'a', run.state.recorded_stamp, kStampSize},
  };
  for (;;) {
    if (textio::read_line(line, kLineCapacity, file) == nullptr) {
      return fail(run, texts::kSettingsReadFailedLine, kReadFailed);
    }
    for (const Field& field : fields) {
      if (!is_marker(line, field.letter)) continue;
      const Result got = read_value(run, file, line);
      if (got < 0) return got;
      if (!copy_text(field.dest, field.size, line)) return fail(run, texts::kSettingsValueTooLong, kReadFailed);
    }
    if (is_marker(line, 'z')) {
      textio::close_stream(file);
      return compose_log_name(run, head, tail);
    }
  }
}

Result update_settings(Run& run) {
  textio::TextStream* file = run.io.open_for_update(run.state.settings_path);
  if (file == nullptr) return fail(run, texts::kSettingsOpenFailed, kOpenFailed);

  char line[kLineCapacity];
  do {
    if (textio::read_line(line, kLineCapacity, file) == nullptr) {
      return fail(run, texts::kSettingsReadFailedLine, kReadFailed);
    }
  } while (!is_marker(line, 'a'));

  // Each stamp goes out as a whole line: an empty closing stamp then leaves
  // an empty value line, and a 22-byte one (which has no LF) is not glued
  // to the "*b" after it.
  char closing[kStampSize];
  char recorded[kStampSize];
  std::memcpy(closing, run.state.closing_stamp, kStampSize);
  std::memcpy(recorded, run.state.recorded_stamp, kStampSize);
  closing[kStampSize - 1] = recorded[kStampSize - 1] = '\0';
  cut_at_newline(closing);
  cut_at_newline(recorded);
  // An `*a` line that the file ends without a line end gets one, or the
  // closing stamp would join the marker's line and the layout be lost.
  const char* line_end = std::strchr(line, '\n') ? "" : "\n";
  const char* const pieces[] = {line_end, closing, "\n", "*b\n", recorded, "\n", "*z\n"};
  for (const char* piece : pieces) {
    textio::write_text(piece, file);
    if (textio::stream_error(file)) return fail(run, texts::kSettingsUpdateFailed, kWriteFailed);
  }
  if (textio::close_stream(file) != 0) return fail(run, texts::kSettingsUpdateFailed, kWriteFailed);
  return kOk;
}

}  // namespace check
