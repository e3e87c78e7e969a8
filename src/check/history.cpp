#include "check/history.h"

#include <cstdio>
#include <cstring>

#include "check/host_lines.h"
#include "check/log_name.h"
#include "check/report.h"

namespace check {

namespace {

constexpr std::size_t kLineSize = 3 * kPathSize;
constexpr char kColumns[][10] = {"run", "verdict", "host", "expected", "log:line", "record", "moved"};
// The widths of the columns before the last-but-two, as the table shows them.
constexpr int kWidths[] = {19, 8, 24, 24};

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

// "log:line" of the link shown, or "-".
void link_place(Services& services, const Settings& settings, const Link& link, char* out, std::size_t size) {
  char log[kPathSize];
  if (!link.set || !compose_log_name(settings, link.where.date, log)) {
    std::snprintf(out, size, "-");
    return;
  }
  std::snprintf(out, size, "%s:%ld", log, line_number_at(services, log, link.where.start));
}

}  // namespace

void append_history(Services& services, const Settings& settings, const char* directory, const DayCheck& check,
                    bool moved) {
  if (settings.history[0] == '\0') return;
  platform::FileSystem& files = services.io.files();
  char path[kPathSize];
  if (!history_path(files, settings, directory, path)) {
    services.diagnostics.note(settings.history, "the history's path is too long; no line added");
    return;
  }
  const platform::Time now = services.clock.now();
  char host[kDisplaySize], expected[kDisplaySize], record[kDisplaySize], where[kPathSize + 24];
  make_display_copy(check.shown.host, host);
  make_display_copy(check.shown.expected, expected);
  make_display_copy(moved ? check.closing.logout : settings.record, record);
  link_place(services, settings, check.shown, where, sizeof where);
  char line[kLineSize];
  const int n = std::snprintf(line, sizeof line, "%04d-%02d-%02d %02d:%02d:%02d\t%s\t%s\t%s\t%s\t%s\t%s\n",
                              now.date.year, now.date.month, now.date.day, now.hour, now.minute, now.second,
                              verdict_word(check.verdict), host, expected, where, record, moved ? "moved" : "kept");
  const auto size = static_cast<std::size_t>(n > 0 ? n : 0);
  const int handle = files.open_for_append(path);
  const bool wrote = handle >= 0 && size < sizeof line && files.write(handle, line, size) == static_cast<long>(size);
  const bool closed = handle >= 0 && files.close(handle) == 0;
  if (!wrote || !closed) services.diagnostics.report_failure(path, "no line added to the history");
}

}  // namespace check
