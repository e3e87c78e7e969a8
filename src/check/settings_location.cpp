#include "check/settings_location.h"

#include <cstdio>
#include <cstring>

#include "check/texts.h"
#include "check/trust.h"

namespace check {

namespace {

constexpr char kSettingsName[] = "VELDOR.DEF";

bool set(const char* value) { return value != nullptr && *value != '\0'; }

// Writes `folder` `name` into `out` (kPathSize bytes).  False when it does
// not fit.
bool join(const char* folder, const char* name, char* out) {
  const std::size_t folder_length = std::strlen(folder);
  const std::size_t name_length = std::strlen(name);
  if (folder_length + name_length >= kPathSize) return false;
  std::memmove(out, folder, folder_length);
  std::memcpy(out + folder_length, name, name_length + 1);
  return true;
}

bool ends_in_separator(const char* folder) {
  const std::size_t length = std::strlen(folder);
  return length == 0 || std::strchr("/\\:", folder[length - 1]) != nullptr;
}

void take(SettingsLocation& found, const char* folder, bool configured) {
  std::snprintf(found.folder, sizeof found.folder, "%s", folder);
  join(folder, kSettingsName, found.path);  // fits: the caller joined them first
  found.configured = configured;
}

Result locate_argument(Services& services, const char* argument, SettingsLocation& found) {
  if (!join(argument, kSettingsName, found.path)) {
    return fail(services,
                {Result::rejected, texts::kDirectoryTooLong, false, "", "the directory name is too long for a path"});
  }
  take(found, argument, false);
  platform::FileSystem& files = services.io.files();
  char folder[kPathSize];
  char joined[kPathSize];
  if (ends_in_separator(argument) || path_stands(files, found.path) || !join(argument, "/", folder) ||
      !join(folder, kSettingsName, joined) || !path_stands(files, joined)) {
    return Result::ok;
  }
  char text[2 * kPathSize];
  std::snprintf(text, sizeof text, "a folder, named without its separator: reading %s", joined);
  services.diagnostics.note(argument, text);
  take(found, folder, false);
  return Result::ok;
}

}  // namespace

bool path_stands(platform::FileSystem& files, const char* path) {
  platform::FileFacts facts;
  if (files.path_facts(path, facts) == 0) return true;
  const int handle = files.open_existing(path, platform::Access::read_only);
  if (handle < 0) return files.last_failure() != platform::Failure::missing;
  files.close(handle);
  return true;
}

bool configuration_folder(const platform::FileSystem& files, char* out) {
  out[0] = '\0';
  const char* configuration = files.environment("XDG_CONFIG_HOME");
  const char* base = configuration;
  const char* below = "/veldor/";
  if (!set(configuration) || configuration[0] != '/') {
    base = files.environment("HOME");
    if (!set(base)) base = files.account_home();
    if (!set(base)) return false;
    below = "/.config/veldor/";
  }
  // "/home/u/" and "/" end in their separator already.
  int length = static_cast<int>(std::strlen(base));
  while (length > 0 && base[length - 1] == '/') --length;
  const int n = std::snprintf(out, kPathSize, "%.*s%s", length, base, below);
  if (n < 0 || static_cast<std::size_t>(n) + sizeof kSettingsName > kPathSize) {
    out[0] = '\0';
    return false;
  }
  return true;
}

Result locate_settings(Services& services, const char* argument, SettingsUse use, SettingsLocation& found) {
  found = SettingsLocation{};
  if (argument != nullptr) return locate_argument(services, argument, found);
  take(found, "", false);
  platform::FileSystem& files = services.io.files();
  // One in the current folder that another user could have put or written
  // there (a shared folder) would name the logs to believe: passed over.
  const char* distrusted = nullptr;
  if (path_stands(files, found.path)) {
    platform::FileFacts facts;
    if (files.path_facts(found.path, facts) == 0) distrusted = distrust(facts, files.running_user(), Settings{});
    if (distrusted == nullptr) return Result::ok;
    char text[256];
    std::snprintf(text, sizeof text, "%s: passed over, the configuration folder's is read", distrusted);
    services.diagnostics.note(found.path, text);
  }
  char folder[kPathSize];
  if (!configuration_folder(files, folder)) {
    if (distrusted == nullptr) return Result::ok;
    return fail(services, {Result::open_failed, texts::kSettingsOpenFailed, false, kSettingsName, distrusted});
  }
  char configured[kPathSize];
  join(folder, kSettingsName, configured);
  if (path_stands(files, configured)) {
    take(found, folder, true);
    if (use == SettingsUse::dry_run || use == SettingsUse::watch) {
      services.diagnostics.note(found.path,
                                "the settings in the configuration folder: the current folder holds no VELDOR.DEF");
    }
    return Result::ok;
  }
  char reason[2 * kPathSize];
  std::snprintf(reason, sizeof reason, "%s the current folder, nor at %s",
                distrusted != nullptr ? "not trusted in" : "not in", configured);
  if (use == SettingsUse::history) {
    services.diagnostics.report(kSettingsName, reason);
    return Result::open_failed;
  }
  return fail(services, {Result::open_failed, texts::kSettingsOpenFailed, false, kSettingsName, reason});
}

}  // namespace check
