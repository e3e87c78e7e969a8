// The watch (`veldor --watch`): a warning while the user is still online.
//
// It reads VELDOR.DEF and the stretch since the recorded place as a run
// does (WatchWalk, stretch.h), with a notice (watch_notice.h) for each
// link there that warns or cannot be checked.  Then it follows today's log and the
// day before's as they grow (followed_log.h), and checks each login whose
// line end has arrived at once, against the last logout so far, in the
// same chain: the day before's lines first, then today's.  Each log is
// followed by its name, whatever the clock says: a log that the watch has
// read goes on from where it was read to, when the clock steps back to its
// day as when the date turns.  The new day's log, reached at a midnight
// that the clock had not passed before, is followed from its start once it
// appears; a log reached as the clock steps to another day (back, forward
// by more than one, or on again over days it stood past before) has its
// lines that sort before the logout expected passed over without a notice,
// and every line from the first that does not checked.  While the clock
// stands back, the logs it knows of the days after the clock's are read on
// too, before today's: a session begun before the step writes on in the
// log named for its start.  What the watch
// knows of each log is kept for the days near the clock's
// (followed_days.h).  After a log was rewritten, the
// lines equal to those read before, in order, are passed over, across as
// many looks as the rewrite takes (followed_log.h).  The exit status tells
// every link that warned or could not be checked since the watch began.
//
// It never writes VELDOR.DEF: the record moves only at a run.
#ifndef VELDOR_CHECK_WATCH_H_
#define VELDOR_CHECK_WATCH_H_

#include <cstdint>

#include "check/run_check.h"
#include "check/services.h"
#include "platform/watch_wait.h"

namespace check {

// Watches until `wait` says that the user asked it to end.  Returns the
// exit status: as a run's for a failure before the watch begins (VELDOR.DEF
// or a log of the stretch that cannot be opened or read; a stretch without
// any log is waited for instead); then kExitOk, or with
// options.verdict_status kExitWarning when any link warned, else
// kExitDoubtful when any link could not be checked.
std::int16_t watch_logs(const RunOptions& options, Services& services, platform::WatchWait& wait);

}  // namespace check

#endif  // VELDOR_CHECK_WATCH_H_
