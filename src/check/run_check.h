// The run sequence: one check from the banner to the exit status.
//
// Every stage that fails shows its failure and returns a negative result;
// the run then pauses once and ends with a status that names the kind of
// failure.
#ifndef VELDOR_CHECK_RUN_CHECK_H_
#define VELDOR_CHECK_RUN_CHECK_H_

#include <cstdint>

#include "check/failure.h"
#include "check/services.h"

namespace check {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitReadFailed = 1;   // a failed read, or a value too long to hold
inline constexpr int kExitOpenFailed = 2;   // a file that cannot be opened
inline constexpr int kExitWriteFailed = 3;  // the report was shown, the record did not move
// With RunOptions::verdict_status: the verdict.
inline constexpr int kExitWarning = 4;
inline constexpr int kExitDoubtful = 5;
// Broken off at the report's pause (Ctrl-C): nothing recorded; as a
// SIGINT's status.  With RunOptions::verdict_status, the verdict's.
inline constexpr int kExitBrokenOff = 130;

// What the command line asks of a run.
struct RunOptions {
  // The directory of the settings file as the command line names it
  // (settings_location.h); nullptr for none.
  const char* directory = nullptr;
  // The run up to the report and its notes, with no pause and no update.
  bool dry_run = false;
  // The exit status after the report tells the verdict: kExitOk for OK,
  // kExitWarning, kExitDoubtful.  A warning gives kExitWarning also when
  // the report cannot be written or the update fails after it.
  bool verdict_status = false;
  // Prints the history of verdicts as a table and does nothing else.
  bool history = false;
  // Follow the logs as they grow, telling each warning as it comes, until
  // the user ends it (watch.h); never with dry_run.
  bool watch = false;
};

// Runs one check.  Diagnostic lines are held from the start, and come out
// at the pause, below what the screen shows.  Returns the exit status:
// kExitOk after a complete run, the status for the failing stage's result
// before the report, kExitWriteFailed for every failure of the update.
// When the report could not be written to the screen, VELDOR.DEF is not
// updated (a warning nobody saw must come again) and the status is
// kExitWriteFailed.
std::int16_t run_check(const RunOptions& options, Services& services);

// The exit status for a stage's negative result.
int exit_status_for(Result result);

// Writes out what is printed, then the diagnostic lines held while the
// screen was drawn, and has the command interpreter pause; says on standard
// error when it could not.  Returns whether the person broke the pause off
// (Ctrl-C).
bool pause_screen(Services& services);

void clear_screen(Services& services);
void show_banner(Services& services);

}  // namespace check

#endif  // VELDOR_CHECK_RUN_CHECK_H_
