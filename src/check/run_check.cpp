#include "check/run_check.h"

#include <cstring>

#include "check/history.h"
#include "check/log_folder.h"
#include "check/path.h"
#include "check/report.h"
#include "check/settings.h"
#include "check/settings_location.h"
#include "check/stretch.h"
#include "check/texts.h"

namespace check {

namespace {

// The screen is complete: a dry run writes out what it holds, a real run
// also waits for a key.  Returns whether the person broke the pause off.
bool end_screen(Services& services, const RunOptions& options) {
  if (!options.dry_run) return pause_screen(services);
  services.console.flush();
  services.diagnostics.release();
  return false;
}

// What the run came to.
struct Outcome {
  Result result = Result::ok;  // the first failure's
  bool shown = false;   // the report was printed ...
  bool lost = false;    // ... and did not reach the screen
  bool broken_off = false;  // ... and the person broke its pause off: nothing recorded
  Verdict verdict = Verdict::doubtful;
};

// The whole run after the banner.
Outcome check_and_record(Services& services, const RunOptions& options) {
  Outcome outcome;
  SettingsLocation found;
  outcome.result =
      locate_settings(services, options.directory, options.dry_run ? SettingsUse::dry_run : SettingsUse::run, found);
  if (failed(outcome.result)) return outcome;
  const char* path = found.path;
  Settings settings;
  outcome.result = read_settings(services, path, settings);
  if (failed(outcome.result)) return outcome;
  settings.directory = found.folder;
  settle_log_folder(services, found, services.clock.today(), settings);
  StretchCheck check;
  outcome.result = check_stretch(services, settings, services.clock.today(), check);
  if (failed(outcome.result)) return outcome;
  show_report(services, check);
  outcome.shown = true;
  outcome.verdict = check.verdict;
  // Ctrl-C at the pause means stop, as everywhere else: the next run shows
  // the same verdict again.
  outcome.broken_off = end_screen(services, options);
  if (outcome.broken_off) {
    services.diagnostics.note("", "broken off at the pause: nothing recorded; the next run shows this verdict again");
    services.diagnostics.release();
    return outcome;
  }
  // A report that never reached the screen has warned nobody.
  outcome.lost = services.io.standard_output().error();
  if (outcome.lost) {
    outcome.result = Result::write_failed;
    // The history still tells the verdict that nobody saw, the record kept.
    if (!options.dry_run) append_history(services, settings, check, settings.record, false);
    return outcome;
  }
  if (options.dry_run) {
    // What the update would refuse, told as a real run tells it.
    if (failed(check_update(services, path, settings, check.closing))) outcome.result = Result::write_failed;
    return outcome;
  }
  // The report was shown: whatever fails now, the record did not move.
  // Where another run recorded meanwhile, its record stays, and the
  // history says so.
  Stamp holds = settings.record;
  if (failed(update_settings(services, path, settings, check.closing, &holds))) outcome.result = Result::write_failed;
  const bool moved = outcome.result == Result::ok && !check.closing.logout.empty();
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

bool pause_screen(Services& services) {
  services.console.flush();
  services.diagnostics.release();  // below the screen's last line, before the prompt
  const std::int16_t status = services.pause.wait_for_key();
  if (status == platform::Pause::kBrokenOff) return true;
  if (status < 0) {
    services.diagnostics.report("", "the pause could not start the command interpreter; the screen did not wait");
  }
  return false;
}

int exit_status_for(Result result) {
  switch (result) {
    case Result::ok:
      return kExitOk;
    case Result::open_failed:
      return kExitOpenFailed;
    case Result::write_failed:
      return kExitWriteFailed;
    case Result::read_failed:
    case Result::rejected:
      return kExitReadFailed;
  }
  return kExitReadFailed;
}

std::int16_t run_check(const RunOptions& options, Services& services) {
  if (options.history) {
    SettingsLocation found;
    Result result = locate_settings(services, options.directory, SettingsUse::history, found);
    if (!failed(result)) result = print_history(services, found.path, found.folder);
    services.console.flush();
    return static_cast<std::int16_t>(exit_status_for(result));
  }
  // The notes of the run come below the screen, not among its cells.
  services.diagnostics.hold();
  clear_screen(services);
  show_banner(services);
  const Outcome outcome = check_and_record(services, options);
  // A failure's message waits for a key, unless nothing reaches the screen.
  if (failed(outcome.result) && !outcome.lost) end_screen(services, options);
  const int status = exit_status_for(outcome.result);
  if (outcome.broken_off) {
    return static_cast<std::int16_t>(options.verdict_status ? verdict_status(outcome.verdict) : kExitBrokenOff);
  }
  if (!options.verdict_status || !outcome.shown) return static_cast<std::int16_t>(status);
  // A script that asked for the verdict hears of a warning whatever failed
  // after it was found: a report that reached no screen warned nobody.
  if (outcome.verdict == Verdict::warning) return kExitWarning;
  return static_cast<std::int16_t>(failed(outcome.result) ? status : verdict_status(outcome.verdict));
}

}  // namespace check
