// Where the reading of a log of the stretch ends.  The newest log, which
// the terminal program may still be writing, may end in a line that it
// has not ended yet: a logout time cut short there would be recorded, and
// the next run would warn.  A run leaves such a logout line for the next
// run, and checks a login line there as it stands (a time cut short can
// only give the doubtful mark, and the next run checks it again); a watch
// (`whole_lines`) ends its reading at the last line end, and reads the
// line once it ends.  A log that a later day's log follows (one that the
// walk reads: trusted, and not changed before its day) is finished, and
// read whole.
#ifndef VELDOR_CHECK_LOG_END_H_
#define VELDOR_CHECK_LOG_END_H_

#include <cstdint>

#include "check/host_lines.h"
#include "check/services.h"
#include "check/settings.h"
#include "check/stretch_limits.h"
#include "platform/clock.h"

namespace check {

// What a look back saw of the logs it opened, by days before today: those
// that tell that the terminal program went on to them (trusted, and not
// changed before their day).  It looked as far back as `looked_back`
// (-1: no look back).
struct LaterLogsSeen {
  bool tells[kDaysBack + 1] = {};
  int looked_back = -1;
};

// What the walk knows of the logs of the days after the one it settles:
// of how many of them, the next ones, it opened or looked for the log
// already, and whether one of those tells that the terminal program went
// on to it (trusted, and not changed before its day).
struct NextDays {
  long known = 0;
  bool tells = false;
};

// Settles where the reading of the open log of `date`, from `from` (a
// line start), ends.  Returns read, or read_failed where the log cannot
// be read (a watch must know its length).  Whether a later day's log is
// there is told by `next` and by `seen` where the look back opened them
// all; where they tell one, the log is read whole, and its last bytes
// are not looked at.
ReadStatus settle_end(Services& services, const Settings& settings, const platform::Date& today, bool whole_lines,
                      const LaterLogsSeen& seen, const NextDays& next, HostLog& log, const platform::Date& date,
                      std::int64_t from);

}  // namespace check

#endif  // VELDOR_CHECK_LOG_END_H_
