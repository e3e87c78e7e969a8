#include "check/stretch_failure.h"

#include <cstdio>
#include <cstring>

#include "check/log_name.h"
#include "check/texts.h"

namespace check {

Result show_log_failure(Services& services, const LogFailure& failure) {
  if (failure.status == ReadStatus::open_failed) {
    return fail(services, {kOpenFailed, texts::kLogOpenFailed, false, failure.path, nullptr});
  }
  return fail(services, {kReadFailed, texts::kLogReadFailed, true, failure.path, nullptr});
}

Result fail_without_logs(Services& services, const Settings& settings, const platform::Date& today,
                         bool untrusted_seen) {
  char path[kPathSize];
  char absolute[kPathSize];
  compose_log_name(settings, today, path);
  platform::FileSystem& files = services.io.files();
  const bool relative = files.make_absolute(path, absolute, sizeof absolute) == 0 && std::strcmp(absolute, path) != 0;
  // The walk's last open was today's log's.
  const Result result = fail(services, {kOpenFailed, texts::kLogOpenFailed, false, relative ? absolute : path,
                                        untrusted_seen ? "no log of the days checked could be trusted" : nullptr});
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
