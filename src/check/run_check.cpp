#include "check/run_check.h"

#include <cstring>

#include "check/path.h"
#include "check/report.h"
#include "check/settings.h"
#include "check/stretch.h"
#include "check/texts.h"

namespace check {

namespace {

constexpr char kSettingsName[] = "VELDOR.DEF";

// Builds the settings file's path from the directory (nullptr: none).
// Fails when the directory is too long for a path beside "VELDOR.DEF".
Result make_settings_path(Services& services, const char* directory, char* path) {
  if (directory == nullptr) directory = "";
  const std::size_t length = std::strlen(directory);
  if (length + sizeof kSettingsName > kPathSize) {
    return fail(services, {kRejected, texts::kDirectoryTooLong, false, "", "the directory name is too long for a path"});
  }
  std::memcpy(path, directory, length);
  std::memcpy(path + length, kSettingsName, sizeof kSettingsName);
  return kOk;
}

// The whole run after the banner; returns the first failure's result.
Result check_and_record(Services& services, const RunOptions& options, bool& report_lost) {
  char path[kPathSize];
  Result result = make_settings_path(services, options.directory, path);
  if (result < 0) return result;
  Settings settings;
  result = read_settings(services, path, settings);
  if (result < 0) return result;
  DayCheck check;
  result = check_stretch(services, settings, services.clock.today(), check);
  if (result < 0) return result;
  show_report(services, check);
  pause_screen(services);
  // A report that never reached the screen has warned nobody.
  report_lost = textio::stream_error(&services.io.standard_output());
  if (report_lost) return kWriteFailed;
  return update_settings(services, path, settings, check.closing);
}

}  // namespace

// On the DOS console ESC[2J also put the cursor in the top left corner;
// today's terminals leave it where it was, so ESC[H follows.
void clear_screen(Services& services) { services.console.print_format("\x1B[2J\x1B[H", {}); }

void show_banner(Services& services) {
  services.console.print_format(texts::kBanner, {});
  services.console.print_format(texts::kBannerAuthor, {});
}

void pause_screen(Services& services) {
  services.console.flush();
  services.diagnostics.release();  // below the screen's last line, before the prompt
  if (services.pause.wait_for_key() < 0) {
    services.diagnostics.report("", "the pause could not start the command interpreter; the screen did not wait");
  }
}

int exit_status_for(Result result) {
  switch (result) {
    case kOk: return kExitOk;
    case kOpenFailed: return kExitOpenFailed;
    case kWriteFailed: return kExitWriteFailed;
    default: return kExitReadFailed;
  }
}

std::int16_t run_check(const RunOptions& options, Services& services) {
  // The notes of the run come below the screen, not among its cells.
  services.diagnostics.hold();
  clear_screen(services);
  show_banner(services);
  bool report_lost = false;
  const Result result = check_and_record(services, options, report_lost);
  if (result < 0 && !report_lost) pause_screen(services);
  return static_cast<std::int16_t>(exit_status_for(result));
}

}  // namespace check
