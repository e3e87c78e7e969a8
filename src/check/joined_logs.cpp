#include "check/joined_logs.h"

#include <cstdio>

#include "check/calendar.h"
#include "check/log_name.h"
#include "check/trust.h"

namespace check {

namespace {

bool in_plan(const StretchPlan& plan, const platform::Date& date) {
  for (const PlannedLog& log : plan.logs) {
    if (same_day(log.date, date)) return true;
  }
  return false;
}

// Reads the logs the search may join, oldest first: those named for the
// kDaysBack days before the place's that are not in the stretch, trusted
// and changed on their day or after (not an older year's).  Of each, its
// host lines.  One that cannot be read is left out: it can only add
// sessions.
std::vector<JoinableLog> read_joinable(Walk& walk, const StretchPlan& plan) {
  std::vector<JoinableLog> logs;
  for (int back = kDaysBack; back >= 1; --back) {
    const platform::Date date = days_before(walk.settings.place.date, back);
    char path[kPathSize];
    if (in_plan(plan, date) || !compose_log_name(walk.settings, date, path)) continue;
    HostLog log(walk.services);
    LogFacts facts;
    if (open_trusted_log(log, walk.services.io.files(), path, walk.settings, facts).how != Opened::trusted) continue;
    if (!facts.known || days_between(facts.file.modified, date) > 0) continue;
    std::vector<HostLine> lines;
    if (log.read_all(0, lines, facts) != ReadStatus::read) continue;
    if (!lines.empty()) logs.push_back(JoinableLog{date, std::move(lines), false});
  }
  return logs;
}

// Reads the log of `date` into `chain` from the login line at `start` on.
Result read_joined(Walk& walk, Chain& chain, const platform::Date& date, std::int64_t start) {
  char path[kPathSize];
  if (!compose_log_name(walk.settings, date, path)) return Result::ok;
  HostLog log(walk.services);
  LogFacts facts;
  ReadStatus status = open_day(walk, log, path, date, facts, start);
  if (status == ReadStatus::missing) return Result::ok;
  if (status == ReadStatus::read) status = log.begin_reading(start);
  DayFeed day = day_feed(chain, nullptr, date, 0, 0);
  std::vector<HostLine> lines;
  lines.reserve(kHostLinesAtOnce);
  while (status == ReadStatus::read || status == ReadStatus::more) {
    lines.clear();
    status = log.next_lines(lines, kHostLinesAtOnce, facts);
    if (status == ReadStatus::read_failed) break;
    feed(day, walk.settings.record, lines);
    if (status == ReadStatus::read) break;
  }
  if (status != ReadStatus::read) return log_failed(walk, path, status);
  char text[64];
  std::snprintf(text, sizeof text, "written while the clock stood back; joined at line %ld",
                log.line_number_at(start));
  walk.services.diagnostics.note(path, text);
  note_read(walk, path, facts);
  const Link& shown = chain.shown();
  if (shown.set && same_day(shown.where.date, date)) {
    LineOfLink link{shown.where, log.line_number_at(shown.where.start), {}};
    if (chain.verdict() == Verdict::warning) link.around = read_around_login(log, shown.where.start);
    walk.lines_of_links.push_back(link);
  }
  walk.joins.joined = true;
  return Result::ok;
}

// The look: the logs that hold a login line showing the logout the chain
// expects, each joined in turn.  `first_time`: the stretch begins with a
// logout line at this time, or a login that shows it, later than the
// logout expected; where no log shows the logout expected, the one that
// holds the earliest login after it and not after `first_time` (another
// user's logout at it: the first session since) is joined from that
// login, which then warns.
// `at_end`: the stretch held no line for the chain: the earliest later
// login is looked for with no bound.
Result look_for_joins(Walk& walk, const StretchPlan& plan, Chain& chain, const Stamp& first_time = Stamp(),
                      bool at_end = false) {
  walk.joins.pending = false;
  if (!walk.joins.gathered) {
    walk.joins.logs = read_joinable(walk, plan);
    walk.joins.gathered = true;
  }
  const JoinableLog* last = nullptr;  // the log joined last
  for (int round = 0; round < kDaysBack; ++round) {
    Join join = last != nullptr && chain.session_open()
                    ? find_continuation(walk.joins.logs, last->date, chain.open_login())
                    : find_join(walk.joins.logs, chain.expected());
    if (!join.found && round == 0) {
      join = at_end && first_time.empty() ? find_login_after(walk.joins.logs, chain.expected(), nullptr)
                                          : find_login_before(walk.joins.logs, chain.expected(), first_time);
    }
    if (!join.found) break;
    last = &walk.joins.logs[join.log];
    walk.joins.logs[join.log].joined = true;
    const Result result = read_joined(walk, chain, walk.joins.logs[join.log].date, join.start);
    if (failed(result)) return result;
  }
  return Result::ok;
}

// Whether `line`, a login, makes a doubtful link after `chain`.
bool doubtful_after(const Chain& chain, const platform::Date& date, const HostLine& line) {
  Chain trial = chain;
  feed_line(trial, date, line);
  return trial.doubtful() > chain.doubtful() && trial.warnings() == chain.warnings();
}

}  // namespace

ClockBackJoins joins_for(const Walk& walk, const StretchPlan& plan) {
  ClockBackJoins joins;
  joins.pending = plan.at_place && walk.settings.place.set && walk.way.reads == nullptr &&
                  !walk.settings.record.empty();
  joins.clock_back = days_between(walk.today, walk.settings.place.date) > 0;
  return joins;
}

Result feed_joining(Walk& walk, const StretchPlan& plan, DayFeed& day, const std::vector<HostLine>& lines) {
  const Stamp& record = walk.settings.record;
  FromLine probe = day.chain_from;  // as the feed will find them
  std::size_t first = 0;
  while (walk.joins.pending && first < lines.size()) {
    const HostLine& line = lines[first];
    const bool counts = probe.counts(line, record);
    // A logout line first, other than the one expected met again: its
    // login went into another log, the link would be doubtful.
    const bool logout_first = counts && line.kind == LineKind::logout && !line.stamp.empty() &&
                              line.stamp != day.chain.expected() && !day.chain.session_open();
    if (counts && (line.kind == LineKind::login || logout_first)) {
      feed(day, record, lines, 0, first);
      const int against = compare(line.stamp, day.chain.expected());
      // A login that shows the logout expected is the next session: no
      // session can lie between them.
      const bool shows_expected = line.kind == LineKind::login && against == 0;
      if (!shows_expected && (logout_first || walk.joins.clock_back || against > 0)) {
        // A first logout line, or a first login that would warn: the
        // login of the first session since may be in a log before.
        const bool later = against > 0;
        const Chain unjoined = day.chain;
        const std::size_t links = walk.lines_of_links.size();
        const Result result = look_for_joins(walk, plan, day.chain, logout_first || later ? line.stamp : Stamp());
        if (failed(result)) return result;
        if (later && line.kind == LineKind::login && walk.joins.joined && doubtful_after(day.chain, day.date, line)) {
          // The sessions joined do not lead to this login: the look only
          // adds sessions, and takes no warning back.
          day.chain = unjoined;
          walk.lines_of_links.resize(links);
          walk.joins.joined = false;
          walk.services.diagnostics.note("", "the sessions joined do not lead to the next login: it is checked against "
                                             "the logout expected before them");
        }
      }
      walk.joins.pending = false;
      feed(day, record, lines, first, lines.size());
      return Result::ok;
    }
    ++first;
  }
  feed(day, record, lines);
  return Result::ok;
}

Result join_at_end(Walk& walk, const StretchPlan& plan, Chain& chain) {
  if (!walk.joins.pending) return Result::ok;
  return look_for_joins(walk, plan, chain, Stamp(), !chain.session_open() && chain.last_logout().empty());
}

}  // namespace check
