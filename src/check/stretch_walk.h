// What one walk over a stretch holds across its steps (the look back, the
// judgement, the close): the logs it keeps open for a line number, what
// the look back kept of each log it read, the fingerprints of places
// taken while their logs were open, the logs passed over, and the helpers
// that read a log of the stretch with them.  For the stretch's own files.
#ifndef VELDOR_CHECK_STRETCH_WALK_H_
#define VELDOR_CHECK_STRETCH_WALK_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "check/chain.h"
#include "check/clock_back_join.h"
#include "check/day_feed.h"
#include "check/host_lines.h"
#include "check/login_context.h"
#include "check/kept_line.h"
#include "check/log_end.h"
#include "check/passed_over.h"
#include "check/services.h"
#include "check/settings.h"
#include "check/stretch.h"
#include "check/stretch_close.h"
#include "check/stretch_failure.h"
#include "check/stretch_limits.h"
#include "check/trust.h"
#include "platform/clock.h"

namespace check {

// How a walk reads the logs: each as far as it reached at its open.  The
// newest may still be written: a run leaves a logout line after its last
// line end for the next run, and checks a login line there as it stands;
// a watch, which goes on reading the logs (`whole_lines`), ends its
// reading at that line end, and is handed each log read (`reads`, when
// not nullptr).
struct WalkWay {
  bool whole_lines = false;
  std::vector<LogRead>* reads = nullptr;
};

// What the look back kept of a log that it read, so that the walk takes
// the log from here and does not read it again: its host lines, where they
// all fit, and what the reading told.  In pieces, so that keeping more
// lines copies none.
struct KeptLog {
  bool whole = false;  // every host line of the log is in `lines`
  std::deque<KeptLine> lines;
  LogFacts facts;
  std::int64_t end = 0;  // how far the reading went
  std::size_t unfed = 0;  // of today's lines, read into the chain on the way: those it did not take
  // The log itself, where the look back closed it (neither today's nor the
  // record's): a line number, the bytes around a login line or a place's
  // fingerprint are read there, and the walk reads again from there a log
  // whose lines did not all fit.
  SetAsideLog aside;
};

// The line, counted from 1, of the link at `where`, and the bytes around
// it where a warning shows them.
struct LineOfLink {
  Where where;
  long line = 0;
  LoginBytes around;
};

// The logs of the days after the one whose reading the walk settles,
// opened and judged then (trust.h), up to the first that opens: where that
// one tells that the terminal program went on to it, the log before them
// is finished and read whole, without a look at its last bytes.  The
// walk's open of each of those days takes it from here, so that no log is
// opened twice; one passed over as not trusted is noted then.
struct AheadDay {
  platform::Date date{};
  OpenedLog opened{};
  LogFacts facts{};
};
struct AheadLog {
  explicit AheadLog(Services& services) : log(services) {}
  std::deque<AheadDay> days;  // in order; the last one's log, where trusted, is `log`
  HostLog log;
};

// The chain of the stretch, and its second reading from the record on.
// Where the look back found the record in a log, the stretch is also read
// into `from_record` from the log's first line equal to the record on: the
// lines before it in that log were checked by the runs before, and one of
// them that another user sent (a logout with a later time) must not lead
// the chain.  The chain reads them all, so that a line equal to the record
// that another user sent after an intruder's login hides nothing.  A
// warning of either reading warns.
struct Chains {
  Chain chain;
  Chain from_record;
};

// The look for logs written while the clock stood back (joined_logs.h),
// in a stretch from the last run's place: before the stretch's first
// login where that would warn, or in any case where the clock's day is
// before the place's (then at the stretch's end if no login comes).
struct ClockBackJoins {
  bool pending = false;     // the look is still to come
  bool clock_back = false;  // the clock's day is before the place's
  bool gathered = false;    // `logs` are read
  bool joined = false;      // a log was joined
  std::vector<JoinableLog> logs;
};

// The state of one walk over the stretch.
struct Walk {
  Services& services;
  const Settings& settings;
  const WalkWay& way;
  platform::Date today{};
  int logs_read = 0;  // the logs of the stretch read so far
  int links_handed = 0;  // the most warning and doubtful links of a chain handed to the watch
  // The logs that the look back read, by days before today, and the room
  // left for their lines.
  KeptLog kept[kDaysBack + 1] = {};
  std::size_t kept_room = kKeptHostLines;
  // Of the logs that the look back opened, those that tell that the
  // terminal program went on to them (log_end.h).
  LaterLogsSeen seen = {};
  PassedOver passed_over = {};
  LogFailure failure = {};  // what stopped the walk
  // The fingerprints before the last logout of each log read, a few.
  std::vector<FingerprintedPlace> fingerprinted = {};
  // The log of the place that serves, open from its check to its reading;
  // today's log, open from its reading until the check is told, where
  // the line of the link shown may stand.
  HostLog place_log{services};
  LogFacts place_facts = {};
  HostLog today_log{services};
  LogFacts today_facts = {};
  // The log before today's where the look back found the record, open
  // for the same reason.
  HostLog record_log{services};
  platform::Date record_log_date = {};
  // In a walk from a place, the log before today's that holds the chain's
  // last logout, open: the place for the next run may be taken there.
  HostLog logout_log{services};
  platform::Date logout_log_date = {};
  // A log that the look back set aside, taken up again for a line number
  // or a fingerprint (open_log_of).
  HostLog taken_up{services};
  platform::Date taken_up_date = {};
  // The lines of links, counted while their logs were open.
  std::vector<LineOfLink> lines_of_links = {};
  ClockBackJoins joins = {};
  // The next day's log, opened while the walk settles where the reading
  // of a day's log ends, and taken by the walk's open of that day.
  AheadLog ahead{services};
};

// Notes what a reading of the log at `path` left out, or took as it stood.
void note_unended(Walk& walk, const char* path, const LogFacts& facts);

// Counts a log of the stretch read, and notes what it left out.
void note_read(Walk& walk, const char* path, const LogFacts& facts);

// Keeps the failure of the log at `path` for the caller to show.
Result log_failed(Walk& walk, const char* path, ReadStatus status);

// Opens the log of `date` as open_stretch_log does, and settles where its
// reading from `from` ends (log_end.h).
ReadStatus open_day(Walk& walk, HostLog& log, const char* path, const platform::Date& date, LogFacts& facts,
                    std::int64_t from);

// Settles where the reading of the open log of `date` from `from` ends
// (log_end.h).
ReadStatus settle(Walk& walk, HostLog& log, const platform::Date& date, std::int64_t from);

// Hands the log of `date`, read as far as `end`, to the watch.
void hand_over(Walk& walk, const platform::Date& date, std::int64_t end, const std::vector<HostLine>& lines,
               std::size_t unfed, const Chain& before, const Chain& after);

// A log changed before the day its name stands for, none of whose times
// sorts after the logout expected when the chain came to it, is an older
// year's log of that date: the chain goes on as if it were missing.
bool older_years_log(Walk& walk, const char* path, const platform::Date& date, const LogFacts& facts,
                     const DayFeed& day);

// Sets aside the log that the look back read into `kept`, `log`, where it
// closes it; a watch, which reads its logs again by name, closes it.
void set_aside_read_log(Walk& walk, KeptLog& kept, HostLog& log);

// The log of `date` where the walk holds it open still, or has it set
// aside (then taken up again), or nullptr.
HostLog* open_log_of(Walk& walk, const platform::Date& date);

// The lines kept of a log, as a watch is told them.
std::vector<HostLine> host_lines(const KeptLog& kept);

}  // namespace check

#endif  // VELDOR_CHECK_STRETCH_WALK_H_
