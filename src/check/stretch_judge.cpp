#include "check/stretch_judge.h"

#include <cstdint>
#include <vector>

#include "check/calendar.h"
#include "check/day_feed.h"
#include "check/joined_logs.h"
#include "check/log_end.h"
#include "check/log_name.h"
#include "check/place.h"

namespace check {

namespace {

// Adds `lines` to those handed to the watch, as far as they fit.
void add_told(std::vector<HostLine>& told, const std::vector<HostLine>& lines) {
  const std::size_t room = kKeptHostLines - told.size();
  told.insert(told.end(), lines.begin(), lines.begin() + static_cast<long>(lines.size() < room ? lines.size() : room));
}

// The chains before a log of the stretch: an older year's log leaves
// them so.
struct Before {
  Chain chain;
  Chain from_record;
};

// Keeps the fingerprint of the bytes before the last logout of `chain`,
// where that line stands in the open log of `date`: the place for the
// next run may come from it.
void fingerprint_last_logout(Walk& walk, HostLog& log, const platform::Date& date, const Chain& chain) {
  const Where& at = chain.last_logout_at();
  if (chain.last_logout().empty() || !same_day(at.date, date)) return;
  for (const FingerprintedPlace& known : walk.fingerprinted) {
    if (same_day(known.date, date) && known.offset == at.end) return;
  }
  FingerprintedPlace known{date, at.end, 0};
  if (fingerprint_bytes(log.stream(), at.end, known.fingerprint) == 0) walk.fingerprinted.push_back(known);
}

// The line of the link at `where` in its open `log`, and with `around` the
// bytes around it, read through the same handle.
LineOfLink link_in(HostLog& log, const Where& where, bool around) {
  LineOfLink link{where, log.line_number_at(where.start), {}};
  if (around) link.around = read_around_login(log, where.start);
  return link;
}

// Counts the line of the link that `chain` shows, while its log, the open
// log of `date`, is at hand: a log before today's is closed once read.
void count_line_of_shown(Walk& walk, HostLog& log, const platform::Date& date, const Chain& chain) {
  const Link& shown = chain.shown();
  if (!shown.set || !same_day(shown.where.date, date) || !line_wanted(walk.settings, chain.verdict())) return;
  for (const LineOfLink& known : walk.lines_of_links) {
    if (same_day(known.where.date, date) && known.where.start == shown.where.start) return;
  }
  walk.lines_of_links.push_back(link_in(log, shown.where, chain.verdict() == Verdict::warning));
}

// What the walk does once it has fed a log of the stretch, read up to
// `end`, to the chains.
void day_read(Walk& walk, Chain& chain, Chain* from_record, const Before& before, const platform::Date& date,
              const char* path, const LogFacts& facts, const DayFeed& day, std::int64_t end,
              const std::vector<HostLine>& lines, std::size_t unfed) {
  note_read(walk, path, facts);
  if (older_years_log(walk, path, date, facts, day)) {
    chain = before.chain;
    if (from_record != nullptr) *from_record = before.from_record;
    unfed = lines.size();
  }
  hand_over(walk, date, end, lines, unfed, before.chain, chain);
}

// Reads the planned log into the chain, or takes its lines from what the
// look back kept of it.  An older year's log of the date leaves the chain
// as it was.  `first`: the stretch's first log, which the second reading
// takes from the record on, into `from_record` where not nullptr.
Result read_day(Walk& walk, const StretchPlan& plan, Chain& chain, Chain* from_record, const PlannedLog& planned,
                bool first) {
  const platform::Date& date = planned.date;
  const std::int64_t offset = planned.from;
  char path[kPathSize];
  if (!compose_log_name(walk.settings, date, path)) return Result::ok;
  // Without a second reading, the chain's lines alone.
  const Before before{chain, from_record != nullptr ? *from_record : chain};
  DayFeed day = day_feed(chain, from_record, date, planned.counts_from, first ? kFromTheRecord : 0,
                         planned.from_expected);
  const long back = days_between(date, walk.today);
  if (offset == 0 && back >= 0 && back <= kDaysBack && walk.kept[back].whole) {
    const KeptLog& kept = walk.kept[back];
    feed(day, walk.settings.record, kept.lines);
    const std::vector<HostLine> told = walk.way.reads != nullptr ? host_lines(kept) : std::vector<HostLine>{};
    day_read(walk, chain, from_record, before, date, path, kept.facts, day, kept.end, told, day.unfed);
    return Result::ok;
  }
  HostLog own(walk.services);
  const bool at_place = walk.place_log.is_open() && offset > 0 && same_day(date, walk.settings.place.date);
  const bool today = same_day(date, walk.today);
  HostLog& log = at_place ? walk.place_log : today ? walk.today_log : own;
  LogFacts own_facts;
  LogFacts& facts = at_place ? walk.place_facts : today ? walk.today_facts : own_facts;
  ReadStatus status = at_place ? settle(walk, log, date, offset) : open_day(walk, log, path, date, facts, offset);
  if (status == ReadStatus::missing) return Result::ok;
  // A watch is told the lines before the place too: it knows them when
  // the log is written again.
  std::vector<HostLine> told;
  std::size_t before_place = 0;
  if (status == ReadStatus::read && walk.way.reads != nullptr && offset > 0) {
    const std::int64_t end = log.end();
    LogFacts unread;
    log.end_reading_at(offset);
    status = log.read_all(0, told, unread);
    log.end_reading_at(end);
    before_place = told.size();
  }
  if (status == ReadStatus::read) status = log.begin_reading(offset);
  std::vector<HostLine> lines;
  lines.reserve(kHostLinesAtOnce);
  // A log changed before its day may be an older year's, which leaves the
  // chain as it was: the look for joined logs waits for a later log.
  const bool maybe_older = facts.known && days_between(facts.file.modified, date) > 0;
  while (status == ReadStatus::read || status == ReadStatus::more) {
    lines.clear();
    status = log.next_lines(lines, kHostLinesAtOnce, facts);
    if (status == ReadStatus::read_failed) break;
    if (walk.joins.pending && !maybe_older) {
      const Result joined = feed_joining(walk, plan, day, lines);
      if (failed(joined)) return joined;
    } else {
      feed(day, walk.settings.record, lines);
    }
    if (walk.way.reads != nullptr) add_told(told, lines);
    if (status == ReadStatus::read) break;
  }
  if (status != ReadStatus::read) return log_failed(walk, path, status);
  if (from_record != nullptr && !same_day(date, walk.today)) {
    fingerprint_last_logout(walk, log, date, chain);
    fingerprint_last_logout(walk, log, date, *from_record);
  }
  if (!same_day(date, walk.today)) {
    count_line_of_shown(walk, log, date, chain);
    if (from_record != nullptr) count_line_of_shown(walk, log, date, *from_record);
  }
  day_read(walk, chain, from_record, before, date, path, facts, day, log.end(), told, before_place + day.unfed);
  if (!same_day(date, walk.today)) {
    // Its fingerprint is taken once no later log holds the last logout.
    if (from_record == nullptr && !chain.last_logout().empty() && same_day(chain.last_logout_at().date, date)) {
      walk.logout_log.swap(log);
      walk.logout_log_date = date;
    }
    log.close();
  }
  return Result::ok;
}

// Whether the chain, once finished, warns.
bool warns(const Chain& chain) {
  Chain finished = chain;
  finished.finish();
  return finished.verdict() == Verdict::warning;
}

}  // namespace

bool line_wanted(const Settings& settings, Verdict verdict) {
  return verdict != Verdict::ok || settings.history[0] != '\0';
}

// The line of the link at `where`: counted already, or through today's
// log, still open; else the log is opened for it (one that the look back
// read and closed).
LineOfLink line_of_link(Walk& walk, const Where& where, bool around) {
  for (const LineOfLink& known : walk.lines_of_links) {
    if (same_day(known.where.date, where.date) && known.where.start == where.start && (known.around.set || !around)) {
      return known;
    }
  }
  if (walk.today_log.is_open() && same_day(where.date, walk.today)) return link_in(walk.today_log, where, around);
  if (walk.place_log.is_open() && same_day(where.date, walk.settings.place.date)) {
    return link_in(walk.place_log, where, around);
  }
  if (walk.record_log.is_open() && same_day(where.date, walk.record_log_date)) {
    return link_in(walk.record_log, where, around);
  }
  // One that the look back set aside.
  if (HostLog* log = open_log_of(walk, where.date)) return link_in(*log, where, around);
  char path[kPathSize];
  if (!compose_log_name(walk.settings, where.date, path)) return {where, 0, {}};
  HostLog log(walk.services);
  LogFacts facts;
  if (log.open(path, facts) != ReadStatus::read) return {where, 0, {}};
  return link_in(log, where, around);
}

Chains begin_judgement(const StretchPlan& plan, Chains chains) {
  if (plan.at_place) chains.chain.begins_at_place(plan.start);
  if (plan.record_unjoined) chains.chain.record_unjoined();
  return chains;
}

Result judge_log(Walk& walk, const StretchPlan& plan, std::size_t n, Chains& chains) {
  Chain* from_record = plan.from_record ? &chains.from_record : nullptr;
  if (n == 0) walk.joins = joins_for(walk, plan);
  return read_day(walk, plan, chains.chain, from_record, plan.logs[n], n == 0);
}

Judgement end_judgement(const StretchPlan& plan, const Chains& chains) {
  if (plan.from_record && warns(chains.from_record) && !warns(chains.chain)) {
    return Judgement{Result::ok, chains.from_record, true};
  }
  return Judgement{Result::ok, chains.chain, false};
}

Judgement judge_stretch(Walk& walk, const StretchPlan& plan, Chains chains) {
  chains = begin_judgement(plan, chains);
  for (std::size_t n = 0; n < plan.logs.size(); ++n) {
    const Result result = judge_log(walk, plan, n, chains);
    if (failed(result)) return Judgement{result, chains.chain, false};
  }
  const Result result = join_at_end(walk, plan, chains.chain);
  if (failed(result)) return Judgement{result, chains.chain, false};
  return end_judgement(plan, chains);
}

}  // namespace check
