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
// still be writing, may end in a line without its line end (see WalkWay);
// a log that a later day's log follows is finished.
#ifndef VELDOR_CHECK_STRETCH_H_
#define VELDOR_CHECK_STRETCH_H_

#include <cstddef>
#include <vector>

#include "check/chain.h"
#include "check/failure.h"
#include "check/host_lines.h"
#include "check/login_context.h"
#include "check/settings.h"

namespace check {

inline constexpr int kDaysBack = 31;
// The most host lines that a walk keeps of the logs it has read, 56 bytes
// each: under 1 MiB.
inline constexpr std::size_t kKeptHostLines = 16384;
// A place this many days old or more no longer serves.
inline constexpr int kPlaceDays = 365;

// What the check of a stretch found, for the report and the update.
struct StretchCheck {
  Verdict verdict = Verdict::doubtful;
  Link shown;  // the link the verdict comes from; not set when none came
  long shown_line = 0;  // its line in its log, where a note or the history tells it; 0: not told
  LoginBytes shown_around;  // the bytes around its line, where the notes show them; not set: none shown
  int warnings = 0;
  int doubtful = 0;
  Closing closing;  // the stretch's last logout and the place after it
};

// What a walk over the stretch met, beside its chain.
struct WalkFacts {
  platform::Date start{};  // the day whose log the stretch begins with
  int logs_read = 0;
  int untrusted = 0;  // logs passed over because others could have written them
  char first_untrusted[kPathSize] = {};
  int untrusted_noted = 0;  // of those logs, each counted once
  int older_noted = 0;      // older years' logs passed over, each counted once
  // The last run's place stays unless this run's lies after it: it is
  // dated after today, or it does not follow the record (the clock went
  // back since a run); in the latter case its log is read on from it.
  bool place_kept = false;
  bool read_on_from_place = false;
  // The look back's log read from the record on warned where the reading
  // of all its lines did not: the chain is that reading's.
  bool from_record = false;
};

// Told of each log of the stretch once the walk has read it.
class WalkObserver {
 public:
  virtual ~WalkObserver() = default;
  // The log of `date` was read up to byte `end`; `lines` are its host
  // lines up there, from its start (at most kKeptHostLines), of which the
  // chain took those after the first `unfed`; `before` is the chain as it
  // stood ahead of them.
  virtual void log_read(const platform::Date& date, std::int64_t end, const std::vector<HostLine>& lines,
                        std::size_t unfed, const Chain& before) = 0;
};

// How a walk reads the logs: each as far as it reached at its open.  The
// newest may still be written: a run leaves a logout line after its last
// line end for the next run, and checks a login line there as it stands;
// a watch, which goes on reading the logs (`whole_lines`), ends its
// reading at that line end, and follows the walk log by log (`observer`,
// when not nullptr).
struct WalkWay {
  bool whole_lines = false;
  WalkObserver* observer = nullptr;
};

// Walks the stretch that ends `today` into `chain`, which expects the
// record, and leaves the chain unfinished.  Fails as check_stretch does
// when a log could not be opened or read; a stretch without any log is no
// failure here (facts.logs_read is 0).
Result walk_stretch(Services& services, const Settings& settings, const platform::Date& today, const WalkWay& way,
                    Chain& chain, WalkFacts& facts);

// Checks the stretch that ends `today`, and says on standard error why
// each warning or doubtful mark was given.  Fails with the screen's message
// when no log of the stretch could be read at all (kOpenFailed, naming
// today's log) or a log could not be opened or read (kOpenFailed,
// kReadFailed).
Result check_stretch(Services& services, const Settings& settings, const platform::Date& today, StretchCheck& check);

}  // namespace check

#endif  // VELDOR_CHECK_STRETCH_H_
