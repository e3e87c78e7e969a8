#include "check/stretch_walk.h"

#include <cstdio>
#include <utility>

#include "check/calendar.h"
#include "check/log_end.h"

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

// Opens the log of `date` as open_stretch_log does, and settles where its
// reading from `from` ends (log_end.h).
ReadStatus open_day(Walk& walk, HostLog& log, const char* path, const platform::Date& date, LogFacts& facts,
                    std::int64_t from) {
  const ReadStatus opened = open_stretch_log(walk.services, walk.settings, walk.passed_over, log, path, facts);
  if (opened != ReadStatus::read) return opened;
  return settle(walk, log, date, from);
}

ReadStatus settle(Walk& walk, HostLog& log, const platform::Date& date, std::int64_t from) {
  return settle_end(walk.services, walk.settings, walk.today, walk.way.whole_lines, walk.seen, log, date, from);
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

HostLog* open_log_of(Walk& walk, const platform::Date& date) {
  if (walk.today_log.is_open() && same_day(date, walk.today)) return &walk.today_log;
  if (walk.logout_log.is_open() && same_day(date, walk.logout_log_date)) return &walk.logout_log;
  if (walk.place_log.is_open() && same_day(date, walk.settings.place.date)) return &walk.place_log;
  if (walk.record_log.is_open() && same_day(date, walk.record_log_date)) return &walk.record_log;
  return nullptr;
}

// The lines kept of a log, as a watch is told them.
std::vector<HostLine> host_lines(const KeptLog& kept) {
  std::vector<HostLine> lines;
  lines.reserve(kept.lines.size());
  for (const KeptLine& line : kept.lines) lines.push_back(host_line(line));
  return lines;
}

}  // namespace check
