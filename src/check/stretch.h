// The stretch: the logs that a run reads, from where the last run stopped
// up to today.
//
// Where VELDOR.DEF holds a place that still serves (see place.h), the
// stretch is the rest of that log from its offset, then the log of each
// later day up to today's, in date order.  Where it does not (no `*p`, a
// log that no longer holds the same bytes, a place that the recorded
// logout's line does not end at, a place dated in the future or a year or
// more back), the run looks back from today, over kDaysBack days, for the
// newest log holding a line equal to the record, and the stretch begins at
// that log's start; with none (or no record yet), it is yesterday's log
// and today's.
//
// A place dated in the future (the clock went back, or the time zone
// moved west, since the run that recorded it) stays until a run records
// one after it: its log holds sessions that were checked.  Once its day
// has come and it no longer follows the record, the walk reads its log on
// from it.
//
// A day without a log is passed over, and so is a log that others could
// have written (see trust.h), with a note.  A log changed before the day
// its name stands for, none of whose times sorts after the logout expected
// when the chain comes to it, is an older year's log of that date: passed
// over with a note.  Each log is read once, as far as it reached when it
// was opened: the walk after a look back takes the logs that the look
// back read from the host lines it kept of them (a log with more than it
// keeps is read again).  The newest log, which the terminal program may
// still be writing, may end in a line without its line end (a run leaves a
// logout line there for the next run, and checks a login line as it
// stands; a watch reads such a line once it ends);
// a log that a later day's log follows is finished.
#ifndef VELDOR_CHECK_STRETCH_H_
#define VELDOR_CHECK_STRETCH_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "check/chain.h"
#include "check/failure.h"
#include "check/host_lines.h"
#include "check/settings.h"
#include "check/stretch_failure.h"
#include "check/stretch_limits.h"
#include "check/stretch_plan.h"

namespace check {


// What the check of a stretch found, for the report and the update.
struct StretchCheck {
  Verdict verdict = Verdict::doubtful;
  Link shown;  // the link the verdict comes from; not set when none came
  long shown_line = 0;  // its line in its log, where a note or the history tells it; 0: not told
  int warnings = 0;
  int doubtful = 0;
  Closing closing;  // the stretch's last logout and the place after it
};

// One log of the stretch as a walk read it, for a watch that reads on.
struct LogRead {
  platform::Date date;
  std::int64_t end = 0;  // how far the reading went
  bool fed = false;      // the chain took some of its lines
  // Of today's log and the day before's, which a watch follows: its host
  // lines up there, from its start (at most kKeptHostLines), of which the
  // chain took those after the first `unfed`, and the chain ahead of them.
  std::vector<HostLine> lines;
  std::size_t unfed = 0;
  std::optional<Chain> before;
  // The chain once it had taken them, where it holds more warning and
  // doubtful links than it did after any log before.
  std::optional<Chain> after;
};

// What a walk over the stretch gives beside its chain.
struct Walked {
  Result result = kOk;
  platform::Date start{};  // the day whose log the stretch begins with
  // The chain is the look back's second reading, from the record on,
  // which warned where the reading of all its lines did not.
  bool from_record = false;
  std::vector<LogRead> reads;  // each log read, in the order the walk read them
  LogFailure failure;  // where `result` is a failure, not shown yet
};

// Walks the stretch that ends `today` into `chain`, which expects the
// record, and leaves the chain unfinished, as a watch reads it: each log
// as far as it reached at its open, up to its last line end (the newest
// may still be written; the watch reads its last line once it ends).
// Fails as check_stretch does when a log could not be opened or read, and
// leaves the failure for the caller to show once it has told the reads;
// a stretch without any log is no failure here (no reads).
Walked walk_stretch(Services& services, const Settings& settings, const platform::Date& today, Chain& chain);

// Checks the stretch that ends `today`, and says on standard error why
// each warning or doubtful mark was given.  Fails with the screen's message
// when no log of the stretch could be read at all (kOpenFailed, naming
// today's log) or a log could not be opened or read (kOpenFailed,
// kReadFailed).
Result check_stretch(Services& services, const Settings& settings, const platform::Date& today, StretchCheck& check);

// Checks the stretch that `plan` gives, as check_stretch does once it has
// planned it: reads its logs, judges them, tells the verdict, and settles
// the place for the next run.
Result check_plan(Services& services, const Settings& settings, const platform::Date& today, const StretchPlan& plan,
                  StretchCheck& check);

}  // namespace check

#endif  // VELDOR_CHECK_STRETCH_H_
