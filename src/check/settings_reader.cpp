#include "check/settings_reader.h"

#include <cstring>

#include "check/fnv1a.h"
#include "check/texts.h"

namespace check {

namespace {

constexpr int kLineCapacity = 40;

bool is_marker(const char* line, char letter) { return line[0] == '*' && line[1] == letter; }

// FNV-1a over the bytes of each line read: two readings that give the same
// value read the same text.
void add_to_print(std::uint64_t& print, const char* line) {
  constexpr char kLineEnd = '\xFF';  // the line's end, so that the lines cannot shift
  print = fnv1a(fnv1a(print, line, std::strlen(line)), &kLineEnd, 1);
}

// Where the first `*a` line ends, and the tail will stand; after a piece
// of a longer line, right after the piece, where the next read goes on.
void note_record_marker(const textio::TextStream* file, SettingsRead& read) {
  read.record_marker_seen = true;
  read.after_record_marker = file->tell();
}

// The line read was a piece of a longer one.
bool cut_short(const textio::TextStream* file) {
  return !file->last_line_ended() && !file->end_of_file() && !file->error();
}

// Whether the file's first bytes hold a CR and no LF: lines ended by CR
// alone, which the DOS text convention drops, so that the file reads as
// one line.
bool ends_lines_with_cr_alone(textio::TextStream* file) {
  char bytes[512];
  const std::int64_t length = file->length();
  const auto size = static_cast<std::size_t>(length < 0 ? 0 : length < 512 ? length : 512);
  if (size == 0 || file->read_at(0, bytes, size) != 0) return false;
  return std::memchr(bytes, '\r', size) != nullptr && std::memchr(bytes, '\n', size) == nullptr;
}

Result read_failed(Services& services, const char* path, textio::TextStream* file, bool bells_line) {
  const bool error = file->error();
  const char* why = ends_lines_with_cr_alone(file) ? "ends before its *z line: its lines end in CR alone, and "
                                                     "VELDOR.DEF's lines end in CR LF or LF"
                                                   : "ends before its *z line";
  const Failure failure{kReadFailed, bells_line ? texts::kSettingsReadFailed : texts::kSettingsReadFailedLine,
                        bells_line, path, error ? nullptr : why};
  fail(services, failure);
  file->close();
  return kReadFailed;
}

Result too_long(Services& services, const char* path, textio::TextStream* file, const char* reason) {
  fail(services, {kRejected, texts::kSettingsValueTooLong, false, path, reason});
  file->close();
  return kRejected;
}

// Where a marker's value goes.
struct Field {
  char letter;
  char* dest;
  std::size_t size;
  bool whole_line;  // its pieces make one value
  const char* too_long;  // nullptr: a value of any length, none when it does not fit
};

// Reads the rest of a long value line into dest[used, size), piece by
// piece.  Returns false when it does not fit.
bool read_rest_of_line(textio::TextStream* file, const Field& field, std::size_t used, SettingsRead& read) {
  char piece[kLineCapacity];
  bool fits = true;
  while (cut_short(file) && file->read_line(piece, kLineCapacity) != nullptr) {
    add_to_print(read.settings.print, piece);
    std::size_t length = std::strlen(piece);
    if (length > 0 && piece[length - 1] == '\n') --length;
    if (used + length + 1 > field.size) fits = false;
    if (!fits) continue;
    std::memcpy(field.dest + used, piece, length);
    used += length;
    field.dest[used] = '\0';
  }
  return fits;
}

// Reads a marker's value into `line` (the current line from here on) and
// its field.
Result read_value(Services& services, const char* path, textio::TextStream* file, char* line, const Field& field,
                  SettingsRead& read) {
  if (file->read_line(line, kLineCapacity) == nullptr) return read_failed(services, path, file, true);
  add_to_print(read.settings.print, line);
  std::size_t length = std::strlen(line);
  if (length > 0 && line[length - 1] == '\n') --length;
  const bool piece = cut_short(file);
  if ((piece && !field.whole_line) || length + 1 > field.size) {
    return too_long(services, path, file, field.too_long);
  }
  std::memcpy(field.dest, line, length);
  field.dest[length] = '\0';
  if (piece && !read_rest_of_line(file, field, length, read)) {
    // A value of any length is read: one that does not fit is none.
    if (field.too_long == nullptr) {
      field.dest[0] = '\0';
    } else {
      return too_long(services, path, file, field.too_long);
    }
  }
  return kOk;
}

// A marker where the *a value should stand (its line deleted by hand) is
// no time: every time would sort after it, and the first login warn.
void take_record(const char* value, Settings& settings) {
  settings.record = Stamp(value);
  settings.record_is_marker = !settings.record.empty() && settings.record.text()[0] == '*';
  if (settings.record_is_marker) settings.record = Stamp();
}

}  // namespace

Result read_to_end_marker(Services& services, const char* path, textio::TextStream* file, SettingsRead& read) {
  read = SettingsRead{};
  read.settings.print = kFnv1aStart;
  char record[Stamp::kCapacity + 1];
  char place[kPlaceValueSize];
  const Field fields[] = {
      {'d', read.settings.log_directory, sizeof read.settings.log_directory, true,
       "the *d value is longer than a path"},
      {'h', read.settings.log_head, sizeof read.settings.log_head, false, "the *h value is longer than 8 bytes"},
      {'w', read.settings.log_tail, sizeof read.settings.log_tail, false, "the *w value is longer than 8 bytes"},
      {'l', read.settings.history, sizeof read.settings.history, true, "the *l value is longer than a path"},
      {'a', record, sizeof record, false, "the *a value is longer than 24 bytes"},
      {'p', place, sizeof place, true, nullptr},
  };
  char line[kLineCapacity];
  for (;;) {
    if (file->read_line(line, kLineCapacity) == nullptr) return read_failed(services, path, file, false);
    add_to_print(read.settings.print, line);
    for (const Field& field : fields) {
      if (!is_marker(line, field.letter)) continue;
      if (field.letter != 'a' && field.letter != 'p' && read.record_marker_seen) {
        read.settings.names_after_record = true;
      }
      if (field.letter == 'a' && !read.record_marker_seen) note_record_marker(file, read);
      const Result got = read_value(services, path, file, line, field, read);
      if (got < 0) return got;
      if (field.letter == 'a') take_record(record, read.settings);
      if (field.letter == 'p') read.settings.place_given = true;
      if (field.letter == 'p') parse_place(place, read.settings.place);
    }
    if (is_marker(line, 'z')) return kOk;
  }
}

bool record_marker_follows(textio::TextStream* file) {
  char line[kLineCapacity];
  while (file->read_line(line, kLineCapacity) != nullptr) {
    if (is_marker(line, 'a')) return true;
  }
  return false;
}

}  // namespace check
