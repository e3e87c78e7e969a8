#include "check/history.h"

#include <cstdio>
#include <cstring>

#include "check/log_name.h"
#include "check/report.h"
#include "check/trust.h"
#include "textio/display_text.h"

namespace check {

namespace {

constexpr std::size_t kLineSize = 3 * kPathSize;
// The widths of the columns, as the table shows them: a time as the host
// writes it is 19 bytes; a longer one pushes the row on.
constexpr int kWidths[] = {19, 8, 19, 19, 19, 5};

const char* verdict_word(Verdict verdict) {
  switch (verdict) {
    case Verdict::ok: return "OK";
    case Verdict::warning: return "warning";
    case Verdict::doubtful: return "doubtful";
  }
  return "doubtful";
}

// The history's path: `*l` as it stands when absolute, else in VELDOR.DEF's
// folder.
bool history_path(platform::FileSystem& files, const Settings& settings, const char* directory, char* path) {
  char absolute[kPathSize];
  const bool relative = files.make_absolute(settings.history, absolute, sizeof absolute) != 0 ||
                        std::strcmp(absolute, settings.history) != 0;
  const int n = std::snprintf(path, kPathSize, "%s%s", relative && directory != nullptr ? directory : "",
                              settings.history);
  return n > 0 && static_cast<std::size_t>(n) < kPathSize;
}

// "log:line" of the link shown, or "-".  The log's path is shown as the
// times are (escape_for_display, cut where it does not fit): its folder
// comes from VELDOR.DEF, and a tab or a control byte in it would break
// the row or reach the screen that prints the history.
void link_place(const Settings& settings, const StretchCheck& check, char* out, std::size_t size) {
  char log[kPathSize];
  if (!check.shown.set || !compose_log_name(settings, check.shown.where.date, log)) {
    std::snprintf(out, size, "-");
    return;
  }
  char shown[kPathSize];
  textio::escape_for_display(log, std::strlen(log), shown, sizeof shown);
  std::snprintf(out, size, "%s:%ld", shown, check.shown_line);
}

// Why the history open as `handle` is not believed (trust.h), or nullptr:
// rows that another user wrote could say anything.
const char* distrusted(platform::FileSystem& files, int handle, const char* path, const Settings& settings) {
  platform::FileFacts facts;
  if (files.facts(handle, path, facts) != 0) return nullptr;
  return distrust(facts, files.running_user(), settings);
}

}  // namespace

void append_history(Services& services, const Settings& settings, const StretchCheck& check, const Stamp& record_after,
                    bool moved) {
  if (settings.history[0] == '\0') return;
  platform::FileSystem& files = services.io.files();
  char path[kPathSize];
  if (!history_path(files, settings, settings.directory, path)) {
    services.diagnostics.note(settings.history, "the history's path is too long; no line added");
    return;
  }
  const platform::Time now = services.clock.now();
  char host[kDisplaySize], expected[kDisplaySize], record[kDisplaySize], where[kPathSize + 24];
  make_display_copy(check.shown.host, host);
  make_display_copy(check.shown.expected, expected);
  make_display_copy(record_after, record);
  link_place(settings, check, where, sizeof where);
  char line[kLineSize];
  const int n = std::snprintf(line, sizeof line, "%04d-%02d-%02d %02d:%02d:%02d\t%s\t%s\t%s\t%s\t%s\t%s\n",
                              now.date.year, now.date.month, now.date.day, now.hour, now.minute, now.second,
                              verdict_word(check.verdict), host, expected, where, record, moved ? "moved" : "kept");
  const auto size = static_cast<std::size_t>(n > 0 ? n : 0);
  const int handle = files.open_for_append(path);
  const char* why = handle >= 0 ? distrusted(files, handle, path, settings) : nullptr;
  if (why != nullptr) {
    files.close(handle);
    char text[96];
    std::snprintf(text, sizeof text, "%s; no line added to the history", why);
    services.diagnostics.note(path, text);
    return;
  }
  // A row cut short (a full disk) would run into the next one: the file
  // goes back to its length before it.
  const std::int64_t before = handle >= 0 ? files.size(handle) : -1;
  const bool wrote = handle >= 0 && size < sizeof line && files.write(handle, line, size) == static_cast<long>(size);
  if (handle >= 0 && !wrote && before >= 0) files.truncate(handle, before);
  const bool closed = handle >= 0 && files.close(handle) == 0;
  if (!wrote || !closed) services.diagnostics.report_failure(path, "no line added to the history");
}

namespace {

// Prints one line of the history as a row: the columns padded to their
// widths, the record and whether it moved, and the log and line last.
// Rows that a run wrote hold no control byte; one that got into the file
// otherwise is shown made visible, as a time from a log is.
void print_row(textio::Console& console, char* line) {
  const char* fields[7] = {"", "", "", "", "", "", ""};
  char shown[2 * kLineSize];
  std::size_t used = 0;
  int count = 0;
  for (char* field = line; count < 7 && field != nullptr; ++count) {
    char* tab = std::strchr(field, '\t');
    if (tab != nullptr) *tab++ = '\0';
    fields[count] = shown + used;
    used += textio::escape_for_display(field, std::strlen(field), shown + used, sizeof shown - used) + 1;
    if (used >= sizeof shown) used = sizeof shown - 1;
    field = tab;
  }
  char row[kLineSize];
  const int n = std::snprintf(row, sizeof row, "%-*s  %-*s  %-*s  %-*s  %-*s  %-*s  %s\n", kWidths[0], fields[0],
                              kWidths[1], fields[1], kWidths[2], fields[2], kWidths[3], fields[3], kWidths[4],
                              fields[5], kWidths[5], fields[6], fields[4]);
  // A row too long for the line keeps its line end.
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof row) std::memcpy(row + sizeof row - 2, "\n", 2);
  console.print_text(row);
}

}  // namespace

Result print_history(Services& services, const char* settings_path, const char* directory) {
  Settings settings;
  Result result = read_settings(services, settings_path, settings);
  if (result < 0) return result;
  if (settings.history[0] == '\0') {
    services.diagnostics.report(settings_path, "names no history file (*l)");
    return kReadFailed;
  }
  char path[kPathSize];
  if (!history_path(services.io.files(), settings, directory, path)) {
    services.diagnostics.report(settings.history, "the history's path is too long");
    return kRejected;
  }
  textio::TextStream* file = services.io.open_for_reading(path);
  if (file == nullptr) {
    services.diagnostics.report_failure(path);
    return kOpenFailed;
  }
  platform::FileFacts facts;
  const char* why = file->facts(path, facts) == 0 ? distrust(facts, services.io.files().running_user(), settings)
                                                  : nullptr;
  if (why != nullptr) {
    char text[96];
    std::snprintf(text, sizeof text, "%s; its rows are not shown", why);
    services.diagnostics.report(path, text);
    file->close();
    return kOpenFailed;
  }
  char header[] = "run\tverdict\thost\texpected\tlog:line\trecord\tmoved";
  print_row(services.console, header);
  char line[kLineSize];
  while (file->read_line(line, sizeof line) != nullptr) {
    line[std::strcspn(line, "\n")] = '\0';
    print_row(services.console, line);
  }
  result = file->error() ? kReadFailed : kOk;
  if (result < 0) services.diagnostics.report_failure(path);
  file->close();
  return result;
}

}  // namespace check
