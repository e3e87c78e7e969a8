// The history of verdicts: one line a run, appended to the file that the
// settings' `*l` names (relative to VELDOR.DEF's folder, or absolute),
// never rewritten.  Each line holds, separated by tabs:
//
//   run time  verdict  host time  expected time  log:line  record  moved  reason
//
// the times as the screen shows them, the verdict as "OK", "warning" or
// "doubtful", the log and line of the link shown ("-" for none), the
// record after the run, "moved" or "kept", and the reason of a warning or
// a doubt as standard error told it ("" for OK).  Older rows have seven
// fields; a reader takes the first eight and ignores the rest.
#ifndef VELDOR_CHECK_HISTORY_H_
#define VELDOR_CHECK_HISTORY_H_

#include "check/failure.h"
#include "check/settings.h"
#include "check/stretch.h"

namespace check {

// Appends the line of a run that reached `check`'s verdict, when the
// settings name a history file (relative to settings.directory, VELDOR.DEF's
// folder as the command line gave it); `record` the one that VELDOR.DEF
// holds after the run, `moved` whether the update recorded it.  The file
// is made, readable by its owner alone, where it is missing, and never
// through a symbolic link.  A failure is a note on standard error and
// changes nothing else.
void append_history(Services& services, const Settings& settings, const StretchCheck& check, const Stamp& record,
                    bool moved);

// Prints the history named by the settings file at `settings_path`, newest
// last: on a terminal as a table of 80 columns, a row in two lines and its
// reason in a third; elsewhere as the stored rows, each ended by LF.  The
// file is read as bytes.  Fails with a line on standard error when the
// settings file is missing (Result::open_failed: no screen text), names no history,
// or it cannot be opened or read; with the screen's message when the
// settings cannot be read.  Rows of fewer than seven fields are counted on
// standard error, the rest shown, and the result is Result::read_failed.
Result print_history(Services& services, const char* settings_path, const char* directory);

}  // namespace check

#endif  // VELDOR_CHECK_HISTORY_H_
