#include "check/run_check.h"

#include <cstring>

#include "check/log_scan.h"
#include "check/report.h"
#include "check/settings.h"
#include "check/texts.h"

namespace check {

namespace {

constexpr char kSettingsName[] = "VELDOR.DEF";

}  // namespace

// On the DOS console ESC[2J also put the cursor in the top left corner;
// today's terminals leave it where it was, so ESC[H follows.
void clear_screen(Run& run) { run.console.print_format("\x1B[2J\x1B[H", {}); }

void show_banner(Run& run) {
  run.console.print_format(texts::kBanner, {});
  run.console.print_format(texts::kBannerAuthor, {});
}

void make_date_stamp(RunState& state, int month, int day) {
  state.date_stamp[0] = static_cast<char>('0' + month / 10 % 10);
  state.date_stamp[1] = static_cast<char>('0' + month % 10);
  state.date_stamp[2] = static_cast<char>('0' + day / 10 % 10);
  state.date_stamp[3] = static_cast<char>('0' + day % 10);
  state.date_stamp[4] = '\0';
}

Result make_settings_path(Run& run, const char* argument) {
  if (argument == nullptr) argument = "";
  const std::size_t length = std::strlen(argument);
  if (length + sizeof kSettingsName > kPathSize) {
    run.console.print_line(texts::kDirectoryTooLong);
    return kReadFailed;
  }
  std::memcpy(run.state.settings_path, argument, length);
  std::memcpy(run.state.settings_path + length, kSettingsName, sizeof kSettingsName);
  return kOk;
}

std::int16_t pause_screen(Run& run) {
  run.console.flush();
  return run.interpreter.pause();
}

int exit_status_for(Result result) {
  switch (result) {
    case kOk: return kExitOk;
    case kOpenFailed: return kExitOpenFailed;
    case kWriteFailed: return kExitWriteFailed;
    default: return kExitReadFailed;
  }
}

std::int16_t run_check(int argc, const char* const* argv, Services& services) {
  Run run(services);
  clear_screen(run);
  show_banner(run);
  const platform::Date today = run.clock.today();
  make_date_stamp(run.state, today.month, today.day);

  Result result = make_settings_path(run, argc > 1 ? argv[1] : nullptr);
  if (result >= 0) result = read_settings(run);
  if (result >= 0) result = scan_log(run);
  if (result >= 0) {
    show_report(run);
    result = update_settings(run);
  }
  if (result < 0) {
    // The pause's own status would be 0 after a normal pause: a failed run
    // reported as success.  The status names the failure instead.
    pause_screen(run);
    return static_cast<std::int16_t>(exit_status_for(result));
  }
  return kExitOk;
}

}  // namespace check
