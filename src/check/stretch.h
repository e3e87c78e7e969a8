// The stretch: the logs that a run reads, from where the last run stopped
// up to today.
//
// Where VELDOR.DEF holds a place that still serves (see place.h), the
// stretch is the rest of that log from its offset, then the log of each
// later day up to today's, in date order.  Where it does not (no `*p`, a
// log that no longer holds the same bytes, a place dated in the future or
// a year or more back), the run looks back from today, over kDaysBack
// days, for the newest log holding a line equal to the record, and the
// stretch begins at that log's start; with none (or no record yet), it is
// yesterday's log and today's.
//
// A day without a log is passed over, and so is a log that others could
// have written (see trust.h), with a note.  A log changed before the day
// its name stands for, none of whose times sorts after the logout expected
// when the chain comes to it, is an older year's log of that date: passed
// over with a note.  Each log is read once, as far as it reached when it
// was opened.
#ifndef VELDOR_CHECK_STRETCH_H_
#define VELDOR_CHECK_STRETCH_H_

#include "check/chain.h"
#include "check/failure.h"
#include "check/settings.h"

namespace check {

inline constexpr int kDaysBack = 31;
// A place this many days old or more no longer serves.
inline constexpr int kPlaceDays = 365;

// What the check of a stretch found, for the report and the update.
struct DayCheck {
  Verdict verdict = Verdict::doubtful;
  Link shown;  // the link the verdict comes from; not set when none came
  int warnings = 0;
  int doubtful = 0;
  Closing closing;  // the stretch's last logout and the place after it
};

// Checks the stretch that ends `today`, and says on standard error why
// each warning or doubtful mark was given.  Fails with the screen's message
// when no log of the stretch could be read at all (kOpenFailed, naming
// today's log) or a log could not be opened or read (kOpenFailed,
// kReadFailed).
Result check_stretch(Services& services, const Settings& settings, const platform::Date& today, DayCheck& check);

}  // namespace check

#endif  // VELDOR_CHECK_STRETCH_H_
