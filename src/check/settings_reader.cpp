#include "check/settings_reader.h"

#include <cstdio>
#include <cstring>

#include "check/fnv1a.h"
#include "check/texts.h"

namespace check {

namespace {

constexpr int kLineCapacity = 40;

bool is_marker(const char* line, char letter) { return line[0] == '*' && line[1] == letter; }

// The marker letters that VELDOR.DEF knows.
constexpr char kMarkers[] = "dhwlapbz";

bool known_marker(char letter) { return letter != '\0' && std::strchr(kMarkers, letter) != nullptr; }

// Reads a piece of a line, counting the lines read whole.
char* read_piece(textio::TextStream* file, char* line, SettingsRead& read) {
  char* got = file->read_line(line, kLineCapacity);
  if (got != nullptr && file->last_line_ended()) ++read.lines_done;
  return got;
}

// A UTF-8 byte-order mark at the very start of the file, which an editor
// may have put there: passed over.
void pass_over_byte_order_mark(char* line) {
  constexpr char kMark[] = "\xEF\xBB\xBF";
  if (std::strncmp(line, kMark, 3) == 0) std::memmove(line, line + 3, std::strlen(line + 3) + 1);
}

void keep_slip(SettingsRead& read, long line_number, const char* line, char meant, bool value_on_marker) {
  if (read.slip_count++ >= SettingsRead::kSlipsKept) return;
  SettingsSlip& slip = read.slips[read.slip_count - 1];
  slip.line = line_number;
  std::snprintf(slip.text, sizeof slip.text, "%.*s", static_cast<int>(std::strcspn(line, "\n")), line);
  slip.meant = meant;
  slip.value_on_marker = value_on_marker;
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A line at the top of the loop that looks meant as a marker: '*' and an
// upper-case or unknown letter, or a marker of a value with a blank and
// more bytes after it.
void look_for_slip(SettingsRead& read, long line_number, const char* line) {
  if (line[0] != '*' || !is_letter(line[1])) return;
  if (line[1] >= 'A' && line[1] <= 'Z') {
    const char lower = static_cast<char>(line[1] - 'A' + 'a');
    keep_slip(read, line_number, line, known_marker(lower) ? lower : '\0', false);
  } else if (!known_marker(line[1])) {
    keep_slip(read, line_number, line, '\0', false);
  } else if (line[1] != 'z' && line[1] != 'b' && (line[2] == ' ' || line[2] == '\t') &&
             line[2 + std::strspn(line + 2, " \t")] != '\n' && line[2 + std::strspn(line + 2, " \t")] != '\0') {
    keep_slip(read, line_number, line, line[1], true);
  }
}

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
  const Failure failure{Result::read_failed, bells_line ? texts::kSettingsReadFailed : texts::kSettingsReadFailedLine,
                        bells_line, path, error ? nullptr : why};
  fail(services, failure);
  file->close();
  return Result::read_failed;
}

Result too_long(Services& services, const char* path, textio::TextStream* file, const char* reason) {
  fail(services, {Result::rejected, texts::kSettingsValueTooLong, false, path, reason});
  file->close();
  return Result::rejected;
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
  while (cut_short(file) && read_piece(file, piece, read) != nullptr) {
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
  if (read_piece(file, line, read) == nullptr) return read_failed(services, path, file, true);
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
  return Result::ok;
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
  for (bool first = true;; first = false) {
    const long line_number = read.lines_done + 1;
    if (read_piece(file, line, read) == nullptr) return read_failed(services, path, file, false);
    add_to_print(read.settings.print, line);
    if (first) pass_over_byte_order_mark(line);
    look_for_slip(read, line_number, line);
    for (const Field& field : fields) {
      if (!is_marker(line, field.letter)) continue;
      if (field.letter == 'd') read.names_seen[0] = true;
      if (field.letter == 'h') read.names_seen[1] = true;
      if (field.letter == 'w') read.names_seen[2] = true;
      if (field.letter != 'a' && field.letter != 'p' && read.record_marker_seen) {
        read.settings.names_after_record = true;
      }
      if (field.letter == 'a' && !read.record_marker_seen) note_record_marker(file, read);
      const Result got = read_value(services, path, file, line, field, read);
      if (failed(got)) return got;
      if (field.letter == 'a') take_record(record, read.settings);
      if (field.letter == 'p') read.settings.place_given = true;
      if (field.letter == 'p') parse_place(place, read.settings.place);
    }
    if (is_marker(line, 'z')) return Result::ok;
  }
}

void note_slips(Services& services, const char* path, const SettingsRead& read, bool finished) {
  char text[160];
  const int kept = read.slip_count < SettingsRead::kSlipsKept ? read.slip_count : SettingsRead::kSlipsKept;
  for (int i = 0; i < kept; ++i) {
    const SettingsSlip& slip = read.slips[i];
    if (slip.value_on_marker) {
      std::snprintf(text, sizeof text, "line %ld: \"%s\": a value goes on the line after its marker; this line is *%c "
                    "alone", slip.line, slip.text, slip.meant);
    } else if (slip.meant != '\0') {
      std::snprintf(text, sizeof text, "line %ld: \"%s\" is no marker (markers are lower case): did you mean *%c?",
                    slip.line, slip.text, slip.meant);
    } else {
      std::snprintf(text, sizeof text, "line %ld: \"%s\" is no marker (the markers are *d, *h, *w, *l, *a, *z)",
                    slip.line, slip.text);
    }
    services.diagnostics.note(path, text);
  }
  if (read.slip_count > kept) {
    std::snprintf(text, sizeof text, "%d more lines like these", read.slip_count - kept);
    services.diagnostics.note(path, text);
  }
  if (!finished) return;
  if (!read.names_seen[0]) services.diagnostics.note(path, "no *d line: the logs are looked for in the current folder");
  if (!read.names_seen[1]) services.diagnostics.note(path, "no *h line: the log's name begins with its date");
  if (!read.names_seen[2]) services.diagnostics.note(path, "no *w line: the log's name ends with its date, with no extension");
}

bool record_marker_follows(textio::TextStream* file) {
  char line[kLineCapacity];
  while (file->read_line(line, kLineCapacity) != nullptr) {
    if (is_marker(line, 'a')) return true;
  }
  return false;
}

}  // namespace check
