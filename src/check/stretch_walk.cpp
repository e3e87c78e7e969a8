#include "check/stretch_walk.h"

#include <cstdio>
#include <deque>
#include <utility>

#include "check/calendar.h"
#include "check/log_end.h"
#include "check/log_name.h"

namespace check {

namespace {

constexpr char kMarkerLogouts[] = "a logout line whose time VELDOR.DEF could not keep (a '*' first, or 0x1A) was left out";

}  // namespace

// Notes what a reading of the log at `path` left out, or took as it stood.
void note_unended(Walk& walk, const char* path, const LogFacts& facts) {
  if (facts.marker_logouts > 0) walk.services.diagnostics.note(path, kMarkerLogouts);
  if (facts.unended_logout) {
    walk.services.diagnostics.note(path, "its last line, a logout, has no line end yet: left for the next run");
  }
  if (facts.unended_login) {
    walk.services.diagnostics.note(path, "its last line, a login, has no line end yet: checked as it stands, and "
                                         "again by the next run");
  }
}

// Counts a log of the stretch read, and notes what it left out.
void note_read(Walk& walk, const char* path, const LogFacts& facts) {
  ++walk.logs_read;
  note_unended(walk, path, facts);
}

// Keeps the failure of the log at `path` for the caller to show.
Result log_failed(Walk& walk, const char* path, ReadStatus status) {
  walk.failure.status = status;
  std::snprintf(walk.failure.path, sizeof walk.failure.path, "%s", path);
  return status == ReadStatus::open_failed ? Result::open_failed : Result::read_failed;
}

namespace {

// How many logs the walk holds open besides `log`, and `log` too.
int logs_held(Walk& walk, const HostLog& log) {
  const HostLog* held[] = {&walk.place_log, &walk.today_log, &walk.record_log, &walk.logout_log, &walk.ahead.log};
  int count = 0;
  bool among = false;
  for (const HostLog* one : held) {
    count += one->is_open() ? 1 : 0;
    among = among || one == &log;
  }
  return count + (among ? 0 : 1);
}

// Opens and judges the logs of the days after `date`, while the walk
// reads the open `log` of `date`, up to the first that opens, where they
// are days of the stretch and a stream is free: the walk's open of each
// of those days takes it (open_day).
NextDays look_ahead(Walk& walk, const HostLog& log, const platform::Date& date) {
  AheadLog& ahead = walk.ahead;
  const platform::Date next = days_after(date, 1);
  // Not past today; not those that the look back opened (Walk::seen).
  if (days_between(next, walk.today) <= walk.seen.looked_back || !ahead.days.empty() ||
      logs_held(walk, log) >= textio::TextIo::kMaxStreams) {
    return {};
  }
  NextDays known;
  for (platform::Date day = next; days_between(day, walk.today) >= 0; day = days_after(day, 1)) {
    char path[kPathSize];
    if (!compose_log_name(walk.settings, day, path)) break;
    AheadDay opened{day, {}, {}};
    opened.opened = open_trusted_log(ahead.log, walk.services.io.files(), path, walk.settings, opened.facts);
    // One that could not be opened is the walk's to open, and to tell why.
    if (opened.opened.how == Opened::failed) break;
    ahead.days.push_back(opened);
    ++known.known;
    if (opened.opened.how != Opened::trusted) continue;
    known.tells = opened.facts.known && days_between(opened.facts.file.modified, day) <= 0;
    break;
  }
  return known;
}

}  // namespace

// Opens the log of `date` as open_stretch_log does, or takes it where the
// walk opened it ahead, and settles where its reading from `from` ends
// (log_end.h).
ReadStatus open_day(Walk& walk, HostLog& log, const char* path, const platform::Date& date, LogFacts& facts,
                    std::int64_t from) {
  AheadLog& ahead = walk.ahead;
  // A plan that passes over days leaves those opened ahead.
  while (!ahead.days.empty() && days_between(ahead.days.front().date, date) > 0) ahead.days.pop_front();
  if (ahead.days.empty()) ahead.log.close();
  if (!ahead.days.empty() && same_day(ahead.days.front().date, date)) {
    const AheadDay day = ahead.days.front();
    ahead.days.pop_front();
    facts = day.facts;
    switch (day.opened.how) {
      case Opened::trusted:
        log.close();
        log.swap(ahead.log);
        return settle(walk, log, date, from);
      case Opened::untrusted:
        walk.passed_over.untrusted(walk.services, path, day.opened.distrust);
        return ReadStatus::missing;
      case Opened::missing:
      case Opened::failed:
        return ReadStatus::missing;
    }
  }
  // A log that the look back read and set aside: read again from there.
  const long back = days_between(date, walk.today);
  if (back >= 0 && back <= kDaysBack && walk.kept[back].aside.held() && log.take_up(walk.kept[back].aside)) {
    facts = walk.kept[back].facts;
    return settle(walk, log, date, from);
  }
  const ReadStatus opened = open_stretch_log(walk.services, walk.settings, walk.passed_over, log, path, facts);
  if (opened != ReadStatus::read) return opened;
  return settle(walk, log, date, from);
}

ReadStatus settle(Walk& walk, HostLog& log, const platform::Date& date, std::int64_t from) {
  const NextDays next = look_ahead(walk, log, date);
  return settle_end(walk.services, walk.settings, walk.today, walk.way.whole_lines, walk.seen, next, log, date,
                    from);
}

// Hands the log of `date`, read as far as `end`, to the watch.
void hand_over(Walk& walk, const platform::Date& date, std::int64_t end, const std::vector<HostLine>& lines,
               std::size_t unfed, const Chain& before, const Chain& after) {
  if (walk.way.reads == nullptr) return;
  LogRead read{date, end, lines.size() > unfed, {}, 0, std::nullopt, std::nullopt};
  if (days_between(date, walk.today) <= 1) {
    read.lines = lines;
    read.unfed = unfed;
    read.before = before;
  }
  const int links = after.warnings() + after.doubtful();
  if (links > walk.links_handed) {
    read.after = after;
    walk.links_handed = links;
  }
  walk.way.reads->push_back(std::move(read));
}

// A log changed before the day its name stands for, none of whose times
// sorts after the logout expected when the chain came to it, is an older
// year's log of that date: the chain goes on as if it were missing.
bool older_years_log(Walk& walk, const char* path, const platform::Date& date, const LogFacts& facts,
                     const DayFeed& day) {
  if (!facts.known || days_between(facts.file.modified, date) <= 0 || day.later_seen) return false;
  walk.passed_over.older(walk.services, path);
  return true;
}

void set_aside_read_log(Walk& walk, KeptLog& kept, HostLog& log) {
  if (walk.way.reads != nullptr) {
    log.close();
  } else {
    log.set_aside(kept.aside);
  }
}

HostLog* open_log_of(Walk& walk, const platform::Date& date) {
  if (walk.today_log.is_open() && same_day(date, walk.today)) return &walk.today_log;
  if (walk.logout_log.is_open() && same_day(date, walk.logout_log_date)) return &walk.logout_log;
  if (walk.place_log.is_open() && same_day(date, walk.settings.place.date)) return &walk.place_log;
  if (walk.record_log.is_open() && same_day(date, walk.record_log_date)) return &walk.record_log;
  if (walk.taken_up.is_open() && same_day(date, walk.taken_up_date)) return &walk.taken_up;
  const long back = days_between(date, walk.today);
  if (back < 0 || back > kDaysBack || !walk.kept[back].aside.held()) return nullptr;
  if (!walk.taken_up.take_up(walk.kept[back].aside)) return nullptr;
  walk.taken_up_date = date;
  return &walk.taken_up;
}

// The lines kept of a log, as a watch is told them.
std::vector<HostLine> host_lines(const KeptLog& kept) {
  std::vector<HostLine> lines;
  lines.reserve(kept.lines.size());
  for (const KeptLine& line : kept.lines) lines.push_back(host_line(line));
  return lines;
}

}  // namespace check
