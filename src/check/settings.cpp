#include "check/settings.h"

#include <cstdio>
#include <cstring>

#include "check/log_name.h"
#include "check/settings_reader.h"
#include "check/texts.h"

namespace check {

namespace {

// A `*d` that begins with "~/" stands in the home folder.  Returns false
// when the folder does not fit.
bool expand_home(const char* home, char* directory) {
  if (home == nullptr || directory[0] != '~' || directory[1] != '/') return true;
  const std::size_t home_length = std::strlen(home);
  const std::size_t rest = std::strlen(directory + 1);
  if (home_length + rest + 1 > kPathSize) return false;
  // The rest moves first, with its terminator, or the home folder would overwrite it: for
  // "/home/u" (7 bytes), "/logs/" goes from offset 1 to offset 7.
  std::memmove(directory + home_length, directory + 1, rest + 1);
  std::memcpy(directory, home, home_length);
  return true;
}

}  // namespace

Result read_settings(Services& services, const char* path, Settings& settings) {
  textio::TextStream* file = services.io.open_for_reading(path);
  if (file == nullptr) return fail(services, {Result::open_failed, texts::kSettingsOpenFailed, false, path, nullptr});
  SettingsRead read;
  const Result got = read_to_end_marker(services, path, file, read);
  note_slips(services, path, read, !failed(got));
  if (failed(got)) return got;
  platform::FileFacts facts;
  const bool owner_known = file->facts(path, facts) == 0 && facts.owners_known;
  file->close();
  settings = read.settings;
  std::snprintf(settings.path, sizeof settings.path, "%s", path);
  if (settings.record_is_marker) {
    services.diagnostics.note(path, "the line after *a is a marker, not a time: no logout recorded");
  }
  const char* home = services.io.files().home_folder();
  if (!expand_home(home, settings.log_directory) || !expand_home(home, settings.history)) {
    return fail(services,
                {Result::rejected, texts::kSettingsValueTooLong, false, path, "a value is longer than a path"});
  }
  char name[kPathSize];  // the log's name of any day: its date is four digits
  if (!compose_log_name(settings, platform::Date{2000, 12, 31}, name)) {
    return fail(services, {Result::rejected, texts::kSettingsValueTooLong, false, path,
                           "the log's name (*d, *h, the date and *w) is longer than a path"});
  }
  settings.owner_known = owner_known;
  settings.owner = owner_known ? facts.owner : 0;
  return Result::ok;
}

}  // namespace check
