#include "check/settings.h"

#include <cstdint>
#include <cstring>

#include "check/log_name.h"
#include "check/stamps.h"
#include "check/texts.h"

namespace check {

namespace {

constexpr int kLineCapacity = 40;

// What one reading of the file up to `*z` found.
struct SettingsRead {
  char log_directory[kLogDirectorySize];
  char log_head[kNamePartSize];
  char log_tail[kNamePartSize];
  char recorded_stamp[kStampSize];
  std::uint64_t print;              // of every line read, in order
  bool stamp_marker_seen;           // a first `*a` line came before `*z`
  std::int64_t after_stamp_marker;  // where the first `*a` line ends
  bool stamp_marker_unended;        // ... by the text's end, without its LF
  bool name_after_stamp;            // `*d`, `*h` or `*w` after it
};

bool is_marker(const char* line, char letter) { return line[0] == '*' && line[1] == letter; }

// The marker line just read ended with the text, without its LF: the tail
// needs a line end first.  A piece of a longer line needs none: the next
// read goes on right after it, where the tail will stand.
bool marker_unended(const textio::TextStream* file) {
  return !textio::last_line_ended(file) && textio::end_of_file(file);
}

// Notes where the first `*a` line, just read, ends.
void note_stamp_marker(const textio::TextStream* file, SettingsRead& read) {
  read.stamp_marker_seen = true;
  read.after_stamp_marker = textio::tell(file);
  read.stamp_marker_unended = marker_unended(file);
}

// FNV-1a over the bytes of each line read: two readings that give the same
// value read the same text.
void add_to_print(std::uint64_t& print, const char* line) {
  for (const char* p = line; *p != '\0'; ++p) {
    print ^= static_cast<unsigned char>(*p);
    print *= 0x100000001B3u;
  }
  print ^= 0xFF;  // the line's end, so that the lines cannot shift
  print *= 0x100000001B3u;
}

Result fail(Run& run, const char* message, Result result) {
  run.console.print_line(message);
  return result;
}

Result read_failed(Run& run, textio::TextStream* file, const char* message) {
  if (textio::stream_error(file)) {
    run.diagnostics.report_failure(run.state.settings_path);
  } else {
    run.diagnostics.report(run.state.settings_path, "ends before its *z line");
  }
  textio::close_stream(file);
  return fail(run, message, kReadFailed);
}

// Reads the value line of a marker into `line`, which it makes the current
// line.
Result read_value(Run& run, textio::TextStream* file, char* line, SettingsRead& read) {
  if (textio::read_line(line, kLineCapacity, file) == nullptr) {
    read_failed(run, file, texts::kSettingsReadFailed);
    run.console.print_line(texts::kFailureBells);
    return kReadFailed;
  }
  add_to_print(read.print, line);
  return kOk;
}

// Reads the open file up to its `*z` line, the markers tested in a fixed
// order: each marker's value line becomes the current line for the
// markers tested after it, so a value that looks like a later marker acts
// as one.  On failure the file is closed and the message printed.
Result read_to_end_marker(Run& run, textio::TextStream* file, SettingsRead& read) {
  read = SettingsRead{};
  read.print = 0xCBF29CE484222325u;
  struct Field {
    char letter;
    char* dest;
    std::size_t size;
    const char* too_long;
  };
  const Field fields[] = {
      {'d', read.log_directory, sizeof read.log_directory, "the *d value is longer than 38 bytes"},
      {'h', read.log_head, sizeof read.log_head, "the *h value is longer than 8 bytes"},
      {'w', read.log_tail, sizeof read.log_tail, "the *w value is longer than 8 bytes"},
      {'a', read.recorded_stamp, sizeof read.recorded_stamp, "the *a value is longer than 24 bytes"},
  };
  char line[kLineCapacity];
  for (;;) {
    if (textio::read_line(line, kLineCapacity, file) == nullptr) {
      return read_failed(run, file, texts::kSettingsReadFailedLine);
    }
    add_to_print(read.print, line);
    for (const Field& field : fields) {
      if (!is_marker(line, field.letter)) continue;
      if (field.letter != 'a' && read.stamp_marker_seen) read.name_after_stamp = true;
      if (field.letter == 'a' && !read.stamp_marker_seen) note_stamp_marker(file, read);
      const Result got = read_value(run, file, line, read);
      if (got < 0) return got;
      // A value that came as the first piece of a longer line is too long,
      // even where the piece alone would fit.
      const bool piece = !textio::last_line_ended(file) && !textio::end_of_file(file) && !textio::stream_error(file);
      if (piece || !copy_text(field.dest, field.size, line)) {
        run.diagnostics.report(run.state.settings_path, field.too_long);
        textio::close_stream(file);
        return fail(run, texts::kSettingsValueTooLong, kRejected);
      }
    }
    if (is_marker(line, 'z')) return kOk;
  }
}

// Finds the first `*a` line where reading stopped at `*z` before one.
bool find_stamp_marker(textio::TextStream* file, SettingsRead& read) {
  char line[kLineCapacity];
  while (textio::read_line(line, kLineCapacity, file) != nullptr) {
    if (!is_marker(line, 'a')) continue;
    note_stamp_marker(file, read);
    return true;
  }
  return false;
}

// The four lines that follow the first `*a` line: each stamp as a whole
// line, and a line end first where the file ended the `*a` line without.
void make_tail(const RunState& state, bool marker_unended, char* tail) {
  char closing[kStampSize];
  char recorded[kStampSize];
  std::memcpy(closing, state.closing_stamp, kStampSize);
  std::memcpy(recorded, state.recorded_stamp, kStampSize);
  closing[kStampSize - 1] = recorded[kStampSize - 1] = '\0';
  cut_at_newline(closing);
  cut_at_newline(recorded);
  tail[0] = '\0';
  if (marker_unended) std::strcat(tail, "\n");
  std::strcat(tail, closing);
  std::strcat(tail, "\n*b\n");
  std::strcat(tail, recorded);
  std::strcat(tail, "\n*z\n");
}

Result update_failed(Run& run, textio::TextStream* file, const char* reason) {
  if (reason != nullptr) {
    run.diagnostics.report(run.state.settings_path, reason);
  } else {
    run.diagnostics.report_failure(run.state.settings_path, "VELDOR.DEF left as it was");
  }
  if (file != nullptr) textio::close_stream(file);
  return fail(run, texts::kSettingsUpdateFailed, kWriteFailed);
}

}  // namespace

Result read_settings(Run& run) {
  RunState& state = run.state;
  textio::TextStream* file = run.io.open_for_reading(state.settings_path);
  if (file == nullptr) {
    run.diagnostics.report_failure(state.settings_path);
    return fail(run, texts::kSettingsOpenFailed, kOpenFailed);
  }
  SettingsRead read;
  const Result got = read_to_end_marker(run, file, read);
  if (got < 0) return got;
  textio::close_stream(file);
  std::memcpy(state.log_directory, read.log_directory, sizeof read.log_directory);
  std::memcpy(state.log_head, read.log_head, sizeof read.log_head);
  std::memcpy(state.log_tail, read.log_tail, sizeof read.log_tail);
  std::memcpy(state.recorded_stamp, read.recorded_stamp, sizeof read.recorded_stamp);
  state.settings_print = read.print;
  state.settings_after_stamp = read.name_after_stamp;
  compose_log_name(state, state.date_stamp, state.log_path);
  return kOk;
}

Result update_settings(Run& run) {
  const RunState& state = run.state;
  // A day without a logout line leaves nothing to record; writing an empty
  // stamp would make the next run warn of a theft that never happened.
  if (is_empty_stamp(state.closing_stamp)) return kOk;
  if (state.settings_after_stamp) {
    return update_failed(run, nullptr,
                         "*d, *h or *w stands after *a and would be lost; move *a, *b and *z below them"
                         " (VELDOR.DEF left as it was)");
  }
  textio::TextStream* file = run.io.open_for_update(state.settings_path);
  if (file == nullptr) {
    run.diagnostics.report_failure(state.settings_path);
    return fail(run, texts::kSettingsOpenFailed, kOpenFailed);
  }
  if (textio::lock_stream(file) != 0) return update_failed(run, file, nullptr);
  // Another run may have recorded its own logout since this one read the
  // file, while this one waited at its pause: its record must stay.
  SettingsRead read;
  const Result got = read_to_end_marker(run, file, read);
  if (got < 0) return got;
  if (read.print != state.settings_print) {
    return update_failed(run, file, "changed by another run since this one read it; VELDOR.DEF left as it was");
  }
  if (!read.stamp_marker_seen && !find_stamp_marker(file, read)) {
    if (textio::stream_error(file)) return read_failed(run, file, texts::kSettingsReadFailedLine);
    run.diagnostics.report(state.settings_path, "no *a line to record the logout after");
    textio::close_stream(file);
    return fail(run, texts::kSettingsReadFailedLine, kReadFailed);
  }
  char tail[textio::kMaxRewrite];
  make_tail(state, read.stamp_marker_unended, tail);
  if (textio::rewrite_at(file, read.after_stamp_marker, tail) != 0) return update_failed(run, file, nullptr);
  if (textio::close_stream(file) != 0) return update_failed(run, nullptr, nullptr);
  return kOk;
}

}  // namespace check
