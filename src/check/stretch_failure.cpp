#include "check/stretch_failure.h"

#include <cstdio>
#include <cstring>

#include "check/calendar.h"
#include "check/log_name.h"
#include "check/stretch_limits.h"
#include "check/texts.h"

namespace check {

Result show_log_failure(Services& services, const LogFailure& failure) {
  if (failure.status == ReadStatus::open_failed) {
    return fail(services, {Result::open_failed, texts::kLogOpenFailed, false, failure.path, nullptr});
  }
  return fail(services, {Result::read_failed, texts::kLogReadFailed, true, failure.path, nullptr});
}

namespace {

// A first run (no record yet) looks at yesterday's log and today's alone:
// says so, and names the newest older log of the same naming that stands
// in the folder, looked for by name over the year before.
void note_first_run_search(Services& services, const Settings& settings, const platform::Date& today) {
  if (!settings.record.empty()) return;
  char yesterday[kPathSize];
  char newest[kPathSize];
  char named[kPathSize];
  if (!compose_log_name(settings, days_before(today, 1), yesterday) || !compose_log_name(settings, today, named)) return;
  // A missing folder is told already, and holds no older log.
  platform::FileFacts facts;
  char folder[kPathSize];
  std::snprintf(folder, sizeof folder, "%s", named);
  char* last = std::strrchr(folder, '/');
  if (last != nullptr && last != folder) {
    *last = '\0';
    if (services.io.files().path_facts(folder, facts) != 0) return;
  }
  char text[4 * kPathSize];
  int n = std::snprintf(text, sizeof text,
                        "no logout recorded yet, so a first run looks only at yesterday's log and today's (%s, %s)",
                        yesterday, named);
  for (int back = 2; back < kPlaceDays; ++back) {
    if (!compose_log_name(settings, days_before(today, back), newest)) return;
    if (services.io.files().path_facts(newest, facts) != 0) continue;
    if (n > 0 && static_cast<std::size_t>(n) < sizeof text) {
      std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n),
                    "; %s stands there: set *a to the logout that its first login reports, and run again", newest);
    }
    break;
  }
  services.diagnostics.note("", text);
}

}  // namespace

Result fail_without_logs(Services& services, const Settings& settings, const platform::Date& today,
                         bool untrusted_seen) {
  char path[kPathSize];
  char absolute[kPathSize];
  compose_log_name(settings, today, path);
  platform::FileSystem& files = services.io.files();
  const bool relative = files.make_absolute(path, absolute, sizeof absolute) == 0 && std::strcmp(absolute, path) != 0;
  // The walk's last open was today's log's.
  const Result result = fail(services, {Result::open_failed, texts::kLogOpenFailed, false, relative ? absolute : path,
                                        untrusted_seen ? "no log of the days checked could be trusted" : nullptr});
  note_first_run_search(services, settings, today);
  const char* directory = settings.directory;
  char beside[2 * kPathSize];
  if (!relative || directory == nullptr || *directory == '\0') return result;
  std::snprintf(beside, sizeof beside, "%s%s", directory, path);
  textio::TextStream* there = services.io.open_for_reading(beside);
  if (there == nullptr) return result;
  there->close();
  char hint[3 * kPathSize];
  std::snprintf(hint, sizeof hint, "did you mean %s? A relative *d counts from the current folder", beside);
  services.diagnostics.note("", hint);
  return result;
}

}  // namespace check
