#include "check/run_check.h"

#include <cstring>

#include "check/log_name.h"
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

Result make_settings_path(Run& run, const char* argument) {
  if (argument == nullptr) argument = "";
  const std::size_t length = std::strlen(argument);
  if (length + sizeof kSettingsName > kPathSize) {
    run.diagnostics.report("", "the directory name is too long for a path");
    run.console.print_line(texts::kDirectoryTooLong);
    return kRejected;
  }
  std::memcpy(run.state.settings_path, argument, length);
  std::memcpy(run.state.settings_path + length, kSettingsName, sizeof kSettingsName);
  return kOk;
}

void pause_screen(Run& run) {
  run.console.flush();
  run.diagnostics.release();  // below the screen's last line, before the prompt
  if (run.pause.wait_for_key() < 0) {
    run.diagnostics.report("", "the pause could not start the command interpreter; the screen did not wait");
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

std::int16_t run_check(int argc, const char* const* argv, Services& services) {
  Run run(services);
  // The notes of the run come below the screen, not among its cells.
  run.diagnostics.hold();
  clear_screen(run);
  show_banner(run);
  const platform::Date today = run.clock.today();
  run.state.year = today.year;
  run.state.month = today.month;
  run.state.day = today.day;
  make_date_stamp(run.state.date_stamp, today.month, today.day);

  Result result = make_settings_path(run, argc > 1 ? argv[1] : nullptr);
  if (result >= 0) result = read_settings(run);
  if (result >= 0) result = scan_log(run);
  if (result >= 0) {
    show_report(run);
    pause_screen(run);
    // A report that never reached the screen has warned nobody.
    if (textio::stream_error(&run.io.standard_output())) return kExitWriteFailed;
    result = update_settings(run);
  }
  if (result < 0) {
    pause_screen(run);
    return static_cast<std::int16_t>(exit_status_for(result));
  }
  return kExitOk;
}

}  // namespace check
