// --history: the rows of the history file, as a table on a terminal and as
// the stored rows elsewhere.
#include <cstdio>
#include <cstring>

#include "check/history.h"
#include "check/history_path.h"
#include "check/trust.h"
#include "textio/display_text.h"

namespace check {

namespace {

constexpr int kFields = 8;           // the eighth, the reason, is missing in older rows
constexpr int kReadableFields = 7;   // a row with fewer cannot be read
constexpr std::size_t kRowSize = 4096;  // a longer row is cut
constexpr std::size_t kColumns = 80;    // the terminal's width
constexpr std::size_t kHangingIndent = 4;  // of a line's continuation

// A row's fields, each made visible as a time from a log is shown: rows
// that a run wrote hold no control byte, and one that got into the file
// otherwise must not reach the terminal as it stands.
struct Row {
  const char* fields[kFields];
  int count;
  char shown[4 * kRowSize + kFields];
};

void split_row(const char* line, std::size_t length, Row& row) {
  row.count = 0;
  std::size_t used = 0;
  const char* field = line;
  const char* end = line + length;
  while (row.count < kFields) {
    const char* tab = static_cast<const char*>(std::memchr(field, '\t', static_cast<std::size_t>(end - field)));
    const char* field_end = tab != nullptr ? tab : end;
    row.fields[row.count++] = row.shown + used;
    used += textio::escape_for_display(field, static_cast<std::size_t>(field_end - field), row.shown + used,
                                       sizeof row.shown - used) +
            1;
    if (used >= sizeof row.shown) used = sizeof row.shown - 1;
    if (tab == nullptr) break;
    field = tab + 1;
  }
  for (int i = row.count; i < kFields; ++i) row.fields[i] = "";
}

bool lead_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Prints `text` in lines of at most kColumns bytes (a column each, as the
// DOS console shows them), each cut after its last blank where it has one,
// else after its last whole character; the rest hangs indented.
void print_fitted(textio::Console& console, const char* text) {
  char out[kColumns + 2];
  std::size_t indent = 0;
  for (;;) {
    const std::size_t room = kColumns - indent;
    std::size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ') --length;  // the padding of empty columns
    std::size_t take = length;
    std::size_t next = length;
    if (length > room) {
      std::size_t whole = 0;
      std::size_t blank = 0;  // the last blank after some text, where the line may break
      const std::size_t text_begins = std::strspn(text, " ");
      for (std::size_t i = 0; i < length;) {
        const std::size_t width = lead_byte(text[i]) && i + 1 < length ? 2 : 1;
        if (i + width > room) break;
        if (text[i] == ' ' && i > text_begins) blank = i;
        i += width;
        whole = i;
      }
      take = blank > 0 ? blank : whole;
      next = blank > 0 ? blank + 1 : whole;
      while (take > 0 && text[take - 1] == ' ') --take;
    }
    std::memset(out, ' ', indent);
    std::memcpy(out + indent, text, take);
    std::memcpy(out + indent + take, "\n", 2);
    console.print_text(out);
    text += next;
    while (*text == ' ') ++text;
    if (next >= length) return;
    indent = kHangingIndent;
  }
}

// A row on the terminal: the run, the verdict and the two times, then the
// record and the log's line, then the reason, each line fitted to the width.
void print_table_row(textio::Console& console, const Row& row) {
  char line[sizeof row.shown + 16];
  std::snprintf(line, sizeof line, "%-19s  %-8s  %-19s  %-19s  %s", row.fields[0], row.fields[1], row.fields[2],
                row.fields[3], row.fields[6]);
  print_fitted(console, line);
  std::snprintf(line, sizeof line, "  %-19s  %s", row.fields[5], row.fields[4]);
  print_fitted(console, line);
  if (*row.fields[7] == '\0') return;
  std::snprintf(line, sizeof line, "  %s", row.fields[7]);
  print_fitted(console, line);
}

// A row elsewhere: its fields as stored, each separated by a tab, ended
// by LF.
bool write_stored_row(platform::FileSystem& files, const Row& row) {
  char line[sizeof row.shown + 2];
  std::size_t used = 0;
  for (int i = 0; i < row.count; ++i) {
    const std::size_t length = std::strlen(row.fields[i]);
    std::memcpy(line + used, row.fields[i], length);
    used += length;
    line[used++] = i + 1 < row.count ? '\t' : '\n';
  }
  return files.write(files.standard_output(), line, used) == static_cast<long>(used);
}

// Where the rows go, and how many could not be read.
struct Printing {
  Services& services;
  bool terminal;
  int unreadable = 0;
  bool write_failed = false;
};

void print_line_of_history(Printing& printing, const char* line, std::size_t length) {
  if (length > 0 && line[length - 1] == '\r') --length;
  static Row row;  // large, and one at a time
  split_row(line, length, row);
  if (row.count < kReadableFields) {
    ++printing.unreadable;
  } else if (printing.terminal) {
    print_table_row(printing.services.console, row);
  } else if (!printing.write_failed && !write_stored_row(printing.services.io.files(), row)) {
    printing.write_failed = true;
  }
}

// Reads the history open as `handle` as bytes, row by row: a 0x1A or a
// CR is a byte like any other.  Returns false when a read failed.
bool print_rows(Printing& printing, platform::FileSystem& files, int handle) {
  char block[16384];
  static char line[kRowSize];
  std::size_t used = 0;
  bool any = false;
  long got;
  while ((got = files.read(handle, block, sizeof block)) > 0) {
    for (long i = 0; i < got; ++i) {
      if (block[i] == '\n') {
        print_line_of_history(printing, line, used);
        used = 0;
        any = false;
        continue;
      }
      any = true;
      if (used < sizeof line) line[used++] = block[i];
    }
  }
  if (any) print_line_of_history(printing, line, used);
  return got == 0;
}

const char kHeader[] =
    "run                  verdict   host                 expected             moved\n"
    "  record               log:line\n"
    "  reason\n";

}  // namespace

Result print_history(Services& services, const char* settings_path, const char* directory) {
  platform::FileSystem& files = services.io.files();
  // Without its settings the history names no file: said on standard error
  // alone, as a tool that prints a table says it.
  const int probe = files.open_existing(settings_path, platform::Access::read_only);
  if (probe < 0) {
    services.diagnostics.report_failure(settings_path, "--history reads the history that its *l names");
    return Result::open_failed;
  }
  files.close(probe);
  Settings settings;
  Result result = read_settings(services, settings_path, settings);
  if (failed(result)) return result;
  if (settings.history[0] == '\0') {
    services.diagnostics.report(settings_path, "names no history file (*l)");
    return Result::read_failed;
  }
  char path[kPathSize];
  if (!history_path(files, settings, directory, path)) {
    services.diagnostics.report(settings.history, "the history's path is too long");
    return Result::rejected;
  }
  const int handle = files.open_existing(path, platform::Access::read_only);
  if (handle < 0) {
    services.diagnostics.report_failure(path);
    return Result::open_failed;
  }
  platform::FileFacts facts;
  const char* why = files.facts(handle, path, facts) == 0 ? distrust(facts, files.running_user(), settings) : nullptr;
  if (why != nullptr) {
    char text[160];
    std::snprintf(text, sizeof text, "%s; its rows are not shown", why);
    services.diagnostics.report(path, text);
    files.close(handle);
    return Result::open_failed;
  }
  Printing printing{services, files.is_character_device(files.standard_output())};
  if (printing.terminal) services.console.print_text(kHeader);
  const bool read = print_rows(printing, files, handle);
  if (!read) services.diagnostics.report_failure(path);
  files.close(handle);
  if (printing.write_failed) {
    services.diagnostics.report_failure("standard output", "the history was not shown whole");
    return Result::write_failed;
  }
  if (printing.unreadable > 0) {
    char text[128];
    std::snprintf(text, sizeof text, "%d %s fewer than seven fields and cannot be read; the rest are shown",
                  printing.unreadable, printing.unreadable == 1 ? "line has" : "lines have");
    services.diagnostics.report(path, text);
  }
  return read && printing.unreadable == 0 ? Result::ok : Result::read_failed;
}

}  // namespace check
