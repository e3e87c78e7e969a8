#include "check/look_back.h"

#include "check/calendar.h"
#include "check/day_feed.h"
#include "check/log_name.h"
#include "check/place.h"

namespace check {

namespace {

bool holds_record(const std::vector<HostLine>& lines, const Stamp& record) {
  for (const HostLine& line : lines) {
    if (line.stamp == record) return true;
  }
  return false;
}

// What the look back found in one log.
enum class Looked { missing, read, holds_record };

// Keeps `lines`, the next of a log's, where the room left allows.
void keep_lines(Walk& walk, KeptLog& kept, const std::vector<HostLine>& lines) {
  if (!kept.whole) return;
  if (lines.size() > walk.kept_room) {
    kept.whole = false;  // the walk reads the log again: its room is free for other logs
    walk.kept_room += kept.lines.size();
    kept.lines.clear();
    kept.lines.shrink_to_fit();
    return;
  }
  for (const HostLine& line : lines) kept.lines.push_back(kept_line(line));
  walk.kept_room -= lines.size();
}

// Reads the log of `date` for a line equal to the record, and keeps its
// lines in `kept`; with `chains`, feeds them to those on the way, from
// `counts_from` on (today's log, the newest).
Result look_at(Walk& walk, const platform::Date& date, Chains* chains, std::int64_t counts_from, Looked& looked,
               KeptLog& kept) {
  Chain* chain = chains != nullptr ? &chains->chain : nullptr;
  Chain* from_record = chains != nullptr ? &chains->from_record : nullptr;
  looked = Looked::missing;
  char path[kPathSize];
  if (!compose_log_name(walk.settings, date, path)) return Result::ok;
  HostLog& log = same_day(date, walk.today) ? walk.today_log : walk.record_log;
  LogFacts& facts = kept.facts;
  ReadStatus status = open_day(walk, log, path, date, facts, 0);
  if (status == ReadStatus::missing) return Result::ok;
  const long back = days_between(date, walk.today);
  walk.seen.tells[back] = status == ReadStatus::read && facts.known && days_between(facts.file.modified, date) <= 0;
  Chain unused(walk.settings.record);
  DayFeed day = day_feed(chain != nullptr ? *chain : unused, from_record, date, counts_from,
                         kFromTheRecord);
  kept.whole = true;
  bool found = false;
  std::int64_t last_logout_end = -1;
  if (status == ReadStatus::read) status = log.begin_reading(0);
  std::vector<HostLine> lines;
  lines.reserve(kHostLinesAtOnce);
  while (status == ReadStatus::read || status == ReadStatus::more) {
    lines.clear();
    status = log.next_lines(lines, kHostLinesAtOnce, facts);
    if (status == ReadStatus::read_failed) break;
    found = found || holds_record(lines, walk.settings.record);
    for (const HostLine& line : lines) {
      if (line.kind == LineKind::logout) last_logout_end = line.end;
    }
    keep_lines(walk, kept, lines);
    if (chain != nullptr) feed(day, walk.settings.record, lines);
    if (status == ReadStatus::read) break;
  }
  if (status != ReadStatus::read) return log_failed(walk, path, status);
  kept.end = log.end();
  // The walk may take the place for the next run from this log's last
  // logout: a run fingerprints it through the log's handle, open still or
  // set aside, once it tells the check; a watch, which closes the log, here.
  FingerprintedPlace known{date, last_logout_end, 0};
  if (walk.way.reads != nullptr && last_logout_end >= 0 &&
      fingerprint_bytes(log.stream(), last_logout_end, known.fingerprint) == 0) {
    walk.fingerprinted.push_back(known);
  }
  kept.unfed = day.unfed;
  if (chain != nullptr && older_years_log(walk, path, date, facts, day)) {
    kept.unfed = kept.lines.size();
    *chain = Chain(walk.settings.record);
    *from_record = Chain(walk.settings.record);
    return Result::ok;
  }
  if (chain != nullptr) ++walk.logs_read;
  looked = found ? Looked::holds_record : Looked::read;
  if (!found) set_aside_read_log(walk, kept, walk.record_log);
  if (found) walk.record_log_date = date;
  if (looked == Looked::holds_record && chain == nullptr) {
    walk.services.diagnostics.note(path, "holds the logout that VELDOR.DEF records; the days since were checked");
  }
  return Result::ok;
}

}  // namespace

// The newest log that holds a line equal to the record begins the
// stretch, at its start; with none, or no record, yesterday's log does.
LookedBack look_back_for_record(Walk& walk, const platform::Date& today, std::int64_t today_counts_from,
                                Chains& chains) {
  LookedBack found{Result::ok, Start{days_before(today, 1), 0, false, false}, false};
  Start& start = found.start;
  bool& chained = found.chained;
  if (walk.settings.record.empty()) return found;
  Looked yesterday = Looked::missing;
  for (int back = 0; back <= kDaysBack; ++back) {
    const platform::Date date = days_before(today, back);
    Looked looked;
    const Result result =
        look_at(walk, date, back == 0 ? &chains : nullptr, today_counts_from, looked, walk.kept[back]);
    if (failed(result)) return LookedBack{result, start, chained};
    walk.seen.looked_back = back;
    if (back == 1) yesterday = looked;
    if (back >= 2 && looked != Looked::missing) start.gap = true;
    if (looked != Looked::holds_record) continue;
    start = Start{date, 0, true, false};
    chained = back == 0;
    break;
  }
  // With no log that joins, and none yesterday, today's reading is the stretch.
  if (!start.joined && yesterday == Looked::missing && walk.logs_read > 0) chained = true;
  if (!chained) {
    chains = Chains{Chain(walk.settings.record), Chain(walk.settings.record)};
    walk.logs_read = 0;
    return found;
  }
  char path[kPathSize];
  if (compose_log_name(walk.settings, today, path)) note_unended(walk, path, walk.kept[0].facts);
  if (walk.way.reads != nullptr) {
    hand_over(walk, today, walk.kept[0].end, host_lines(walk.kept[0]), walk.kept[0].unfed,
              Chain(walk.settings.record), chains.chain);
  }
  return found;
}

}  // namespace check
