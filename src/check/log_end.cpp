#include "check/log_end.h"

#include "check/calendar.h"
#include "check/log_name.h"
#include "check/trust.h"

namespace check {

namespace {

// Whether a log of a day after `date`, up to today, is one that the walk
// reads: the terminal program has gone on to it, so the log of `date` is
// finished.  One that others could have written, or that was changed
// before its day (an older year's, it may be), tells nothing.
// The walk's opens of the next days' logs tell it first (`next`); the look
// back's, where it opened them all; else each is opened and judged here.
bool later_log_there(Services& services, const Settings& settings, const platform::Date& today,
                     const LaterLogsSeen& seen, const NextDays& next, const platform::Date& date) {
  if (next.tells) return true;
  const long first = days_between(date, today) - 1 - next.known;
  if (first <= seen.looked_back) {  // the look back opened them all already
    for (long back = first; back >= 0; --back) {
      if (seen.tells[back]) return true;
    }
    return false;
  }
  for (long back = first; back >= 0; --back) {
    const platform::Date later = days_before(today, static_cast<int>(back));
    char path[kPathSize];
    if (!compose_log_name(settings, later, path)) continue;
    HostLog log(services);
    LogFacts facts;
    if (open_trusted_log(log, services.io.files(), path, settings, facts).how != Opened::trusted) continue;
    if (!facts.known || days_between(facts.file.modified, later) > 0) continue;
    return true;
  }
  return false;
}

// Whether the bytes of the log from `at` up to `length` are only what a
// terminal program may leave after its last line: 0x1A and CR or LF.
bool only_closing_bytes(HostLog& log, std::int64_t at, std::int64_t length) {
  char bytes[16];
  if (length - at > static_cast<std::int64_t>(sizeof bytes)) return false;
  const auto size = static_cast<std::size_t>(length - at);
  if (log.stream()->read_at(at, bytes, size) != 0) return false;
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] != '\x1A' && bytes[i] != '\r' && bytes[i] != '\n') return false;
  }
  return true;
}

}  // namespace

ReadStatus settle_end(Services& services, const Settings& settings, const platform::Date& today, bool whole_lines,
                      const LaterLogsSeen& seen, const NextDays& next, HostLog& log, const platform::Date& date,
                      std::int64_t from) {
  const std::int64_t length = log.end();
  if (length < 0) return whole_lines ? ReadStatus::read_failed : ReadStatus::read;  // read as it comes
  // The next day's log, opened already, tells that this one is finished:
  // a run reads it whole.  (A watch ends its reading at the last line end
  // still, before the bytes that a terminal program leaves after it.)
  if (!whole_lines && next.tells) return ReadStatus::read;
  const std::int64_t last = log.last_line_end(from);
  if (last < 0) return ReadStatus::read_failed;
  const bool ended = last == length || only_closing_bytes(log, last, length);
  if (!ended && later_log_there(services, settings, today, seen, next, date)) return ReadStatus::read;
  if (whole_lines) {
    log.end_reading_at(last);
  } else if (!ended) {
    log.leave_logout_after(last);
  }
  return ReadStatus::read;
}

}  // namespace check
