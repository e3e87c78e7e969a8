#include "check/log_folder.h"

#include <cstdio>
#include <cstring>

#include "check/log_name.h"

namespace check {

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

// What opening the folder `path`, with its separator, says of it: a folder
// fails as not_regular, one that is not there as missing.  (A log is only
// looked at, never opened here: its opens are the stretch's.)
platform::Failure opening(platform::FileSystem& files, const char* path) {
  const int handle = files.open_existing(path, platform::Access::read_only);
  if (handle < 0) return files.last_failure();
  files.close(handle);
  return platform::Failure::none;
}

// `*d` names a folder without its separator: today's log glued to it is
// missing, and `*d` with a separator after it opens as a folder.
void add_missing_separator(Services& services, const SettingsLocation& location, const platform::Date& today,
                           Settings& settings) {
  char* directory = settings.log_directory;
  const std::size_t length = std::strlen(directory);
  if (length == 0 || is_separator(directory[length - 1]) || directory[length - 1] == ':' ||
      length + 2 > kPathSize) {
    return;
  }
  platform::FileSystem& files = services.io.files();
  char log[kPathSize];
  if (!compose_log_name(settings, today, log) || path_stands(files, log)) return;
  char folder[kPathSize];  // fits: length + 2 <= kPathSize
  std::memcpy(folder, directory, length);
  std::memcpy(folder + length, "/", 2);
  if (opening(files, folder) != platform::Failure::not_regular) return;
  Settings joined = settings;
  std::memcpy(joined.log_directory, folder, length + 2);
  if (!compose_log_name(joined, today, log)) return;  // no room for the separator
  char text[3 * kPathSize];
  std::snprintf(text, sizeof text, "*d names the folder %s without its separator: the logs are read from %s",
                directory, log);
  std::memcpy(directory, folder, length + 2);
  services.diagnostics.note(location.path, text);
}

// Settings kept in the configuration folder with a relative `*d`.
void note_relative_folder(Services& services, const SettingsLocation& location, const Settings& settings) {
  if (!location.configured) return;
  char absolute[kPathSize];
  platform::FileSystem& files = services.io.files();
  if (files.make_absolute(settings.log_directory, absolute, sizeof absolute) != 0 ||
      std::strcmp(absolute, settings.log_directory) == 0) {
    return;
  }
  char text[3 * kPathSize];
  std::snprintf(text, sizeof text,
                "*d \"%s\" counts from the current folder, not from VELDOR.DEF's: the logs are read from %s",
                settings.log_directory, absolute);
  services.diagnostics.note(location.path, text);
}

// The folder of today's log, where `*d` names one, is not there.
void note_missing_folder(Services& services, const platform::Date& today, const Settings& settings) {
  char folder[kPathSize];
  if (!compose_log_name(settings, today, folder)) return;
  std::size_t end = std::strlen(folder);
  while (end > 0 && !is_separator(folder[end - 1])) --end;
  if (end == 0) return;  // the current folder
  folder[end] = '\0';
  if (opening(services.io.files(), folder) != platform::Failure::missing) return;
  services.diagnostics.note(folder, "no such folder: *d in VELDOR.DEF names it for the logs");
}

}  // namespace

void settle_log_folder(Services& services, const SettingsLocation& location, const platform::Date& today,
                       Settings& settings) {
  add_missing_separator(services, location, today, settings);
  note_relative_folder(services, location, settings);
  note_missing_folder(services, today, settings);
}

}  // namespace check
