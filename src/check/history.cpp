#include "check/history.h"

#include <cstdio>
#include <cstring>

#include "check/log_name.h"
#include "check/history_path.h"
#include "check/report.h"
#include "check/trust.h"
#include "check/verdict_notes.h"
#include "textio/display_text.h"

namespace check {

namespace {

constexpr std::size_t kLineSize = 3 * kPathSize + kNoteSize;

const char* verdict_word(Verdict verdict) {
  switch (verdict) {
    case Verdict::ok: return "OK";
    case Verdict::warning: return "warning";
    case Verdict::doubtful: return "doubtful";
  }
  return "doubtful";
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

// Why a warning or a doubt came, as standard error told it; "" for OK.
void verdict_reason(const Settings& settings, const StretchCheck& check, char* out) {
  out[0] = '\0';
  if (check.clock_behind) {
    std::snprintf(out, kNoteSize, "%s", "the clock stands before the last run's place: set the clock");
  } else if (!check.shown.set) {
    std::snprintf(out, kNoteSize, "%s", settings.record.empty() ? "no logout recorded yet" : "no session since the last run");
  } else if (check.verdict != Verdict::ok) {
    describe(check.shown, settings, out);
    // Standard error tells some reasons as a note; the row is a reason.
    constexpr char kNote[] = "note: ";
    if (std::strncmp(out, kNote, sizeof kNote - 1) == 0) std::memmove(out, out + sizeof kNote - 1, std::strlen(out) - sizeof kNote + 2);
  }
}

// Whether `path` names the file that the settings were read from: a
// history row must never land in VELDOR.DEF itself.
bool names_the_settings(platform::FileSystem& files, const Settings& settings, const char* path) {
  const auto identity = [&files](const char* name) {
    platform::OpenedIdentities seen;
    const int handle = files.open_described(name, seen);
    if (handle >= 0) files.close(handle);
    return handle >= 0 && seen.known ? seen.opened : platform::FileIdentity{};
  };
  const platform::FileIdentity history = identity(path);
  if (history.kind == platform::FileIdentity::Kind::none) return false;
  const platform::FileIdentity read = identity(settings.path);
  return read.kind == history.kind && read.device == history.device && read.inode == history.inode;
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
  if (names_the_settings(files, settings, path)) {
    services.diagnostics.note(path, "the history (*l) names the settings file itself; no line added");
    return;
  }
  const platform::Time now = services.clock.now();
  char host[kDisplaySize], expected[kDisplaySize], record[kDisplaySize], where[kPathSize + 24];
  make_display_copy(check.shown.host, host);
  make_display_copy(check.shown.expected, expected);
  make_display_copy(record_after, record);
  link_place(settings, check, where, sizeof where);
  char reason[kNoteSize];
  verdict_reason(settings, check, reason);
  char line[kLineSize];
  const int n = std::snprintf(line, sizeof line, "%04d-%02d-%02d %02d:%02d:%02d\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n",
                              now.date.year, now.date.month, now.date.day, now.hour, now.minute, now.second,
                              verdict_word(check.verdict), host, expected, where, record, moved ? "moved" : "kept",
                              reason);
  const auto size = static_cast<std::size_t>(n > 0 ? n : 0);
  const int handle = files.open_for_append(path);
  const char* why = handle >= 0 ? distrusted(files, handle, path, settings) : nullptr;
  if (why != nullptr) {
    files.close(handle);
    char text[160];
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

}  // namespace check
