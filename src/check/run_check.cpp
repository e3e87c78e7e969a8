#include "check/run_check.h"

#include <cstring>

#include "check/history.h"
#include "check/path.h"
#include "check/report.h"
#include "check/settings.h"
#include "check/stretch.h"
#include "check/texts.h"

namespace check {

namespace {

constexpr char kSettingsName[] = "VELDOR.DEF";

}  // namespace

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

namespace {

// The screen is complete: a dry run writes out what it holds, a real run
// also waits for a key.
void end_screen(Services& services, const RunOptions& options) {
  if (!options.dry_run) {
    pause_screen(services);
    return;
  }
  services.console.flush();
  services.diagnostics.release();
}

// What the run came to.
struct Outcome {
  Result result = kOk;  // the first failure's
  bool shown = false;   // the report was printed ...
  bool lost = false;    // ... and did not reach the screen
  Verdict verdict = Verdict::doubtful;
};

// The whole run after the banner.
Outcome check_and_record(Services& services, const RunOptions& options) {
  Outcome outcome;
  char path[kPathSize];
  outcome.result = make_settings_path(services, options.directory, path);
  if (outcome.result < 0) return outcome;
  Settings settings;
  outcome.result = read_settings(services, path, settings);
  if (outcome.result < 0) return outcome;
  settings.directory = options.directory;
  StretchCheck check;
  outcome.result = check_stretch(services, settings, services.clock.today(), check);
  if (outcome.result < 0) return outcome;
  show_report(services, check);
  outcome.shown = true;
  outcome.verdict = check.verdict;
  end_screen(services, options);
  // A report that never reached the screen has warned nobody.
  outcome.lost = services.io.standard_output().error();
  if (outcome.lost) {
    outcome.result = kWriteFailed;
    // The history still tells the verdict that nobody saw, the record kept.
    if (!options.dry_run) append_history(services, settings, check, settings.record, false);
    return outcome;
  }
  if (options.dry_run) return outcome;
  // The report was shown: whatever fails now, the record did not move.
  // Where another run recorded meanwhile, its record stays, and the
  // history says so.
  Stamp holds = settings.record;
  if (update_settings(services, path, settings, check.closing, &holds) < 0) outcome.result = kWriteFailed;
  const bool moved = outcome.result == kOk && !check.closing.logout.empty();
  append_history(services, settings, check, moved ? check.closing.logout : holds, moved);
  return outcome;
}

int verdict_status(Verdict verdict) {
  switch (verdict) {
    case Verdict::ok: return kExitOk;
    case Verdict::warning: return kExitWarning;
    case Verdict::doubtful: return kExitDoubtful;
  }
  return kExitDoubtful;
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
  if (options.history) {
    char path[kPathSize];
    Result result = make_settings_path(services, options.directory, path);
    if (result >= 0) result = print_history(services, path, options.directory);
    services.console.flush();
    return static_cast<std::int16_t>(exit_status_for(result));
  }
  // The notes of the run come below the screen, not among its cells.
  services.diagnostics.hold();
  clear_screen(services);
  show_banner(services);
  const Outcome outcome = check_and_record(services, options);
  // A failure's message waits for a key, unless nothing reaches the screen.
  if (outcome.result < 0 && !outcome.lost) end_screen(services, options);
  const int status = exit_status_for(outcome.result);
  if (!options.verdict_status || !outcome.shown) return static_cast<std::int16_t>(status);
  // A script that asked for the verdict hears of a warning whatever failed
  // after it was found: a report that reached no screen warned nobody.
  if (outcome.verdict == Verdict::warning) return kExitWarning;
  return static_cast<std::int16_t>(outcome.result < 0 ? status : verdict_status(outcome.verdict));
}

}  // namespace check
