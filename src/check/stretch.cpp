#include "check/stretch.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <vector>

#include "check/calendar.h"
#include "check/day_feed.h"
#include "check/fnv1a.h"
#include "check/host_lines.h"
#include "check/log_end.h"
#include "check/log_name.h"
#include "check/passed_over.h"
#include "check/place_check.h"
#include "check/stretch_close.h"
#include "check/stretch_failure.h"
#include "check/place.h"
#include "check/texts.h"
#include "check/trust.h"
#include "check/verdict_notes.h"

namespace check {

namespace {

constexpr char kMarkerLogouts[] = "a logout line whose time VELDOR.DEF could not keep (a '*' first, or 0x1A) was left out";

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

// Where the stretch begins.
struct Start {
  platform::Date date;
  std::int64_t offset;
  bool joined;  // at the last run's place, or at a log that holds the record
  bool gap;     // not joined, and logs of days before yesterday are there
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
};

bool holds_record(const std::vector<HostLine>& lines, const Stamp& record) {
  for (const HostLine& line : lines) {
    if (line.stamp == record) return true;
  }
  return false;
}

// The line, counted from 1, of the link at `where`.
struct LineOfLink {
  Where where;
  long line;
};

// The state of one walk over the stretch.
struct Walk {
  Services& services;
  const Settings& settings;
  const WalkWay& way;
  platform::Date today{};
  // The last run's place does not follow the record: its log is read on
  // from it (PlannedLog::counts_from).
  bool read_on_from_place = false;
  int logs_read = 0;  // the logs of the stretch read so far
  // The logs that the look back read, by days before today, and the room
  // left for their lines.
  KeptLog kept[kDaysBack + 1] = {};
  std::size_t kept_room = kKeptHostLines;
  PassedOver passed_over = {};
  LogFailure failure = {};  // what stopped the walk
  // Where the look back found the record in a log, the stretch is also
  // read into `from_record` from the log's first line equal to the record
  // on: the lines before it in that log were checked by the runs before,
  // and one of them that another user sent (a logout with a later time)
  // must not lead the chain.  The chain reads them all, so that a line
  // equal to the record that another user sent after an intruder's login
  // hides nothing.  A warning of either reading warns.
  Chain* from_record = nullptr;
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
  // The lines of links, counted while their logs were open.
  std::vector<LineOfLink> lines_of_links = {};
};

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
  return status == ReadStatus::open_failed ? kOpenFailed : kReadFailed;
}

// Opens the log of `date` as open_stretch_log does, and settles where its
// reading from `from` ends (log_end.h).
ReadStatus open_day(Walk& walk, HostLog& log, const char* path, const platform::Date& date, LogFacts& facts,
                    std::int64_t from) {
  const ReadStatus opened = open_stretch_log(walk.services, walk.settings, walk.passed_over, log, path, facts);
  if (opened != ReadStatus::read) return opened;
  return settle_end(walk.services, walk.settings, walk.today, walk.way.whole_lines, log, date, from);
}

// Hands the log of `date`, read as far as `end`, to the watch.
void hand_over(Walk& walk, const platform::Date& date, std::int64_t end, const std::vector<HostLine>& lines,
               std::size_t unfed, const Chain& before, const Chain& after) {
  if (walk.way.reads != nullptr) walk.way.reads->push_back(LogRead{date, end, lines, unfed, before, after});
}

// Adds `lines` to those handed to the watch, as far as they fit.
void add_told(std::vector<HostLine>& told, const std::vector<HostLine>& lines) {
  const std::size_t room = kKeptHostLines - told.size();
  told.insert(told.end(), lines.begin(), lines.begin() + static_cast<long>(lines.size() < room ? lines.size() : room));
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

// What the look back found in one log.
enum class Looked { missing, read, holds_record };

// Where the lines of the log of `date` begin to count: the place, in the
// log of a place that a run kept while the clock stood back; else 0.
std::int64_t counts_from(const Walk& walk, const platform::Date& date) {
  const bool kept = walk.read_on_from_place && same_day(date, walk.settings.place.date);
  return kept ? walk.settings.place.offset : 0;
}

// The lines kept of a log, as a watch is told them.
std::vector<HostLine> host_lines(const KeptLog& kept) {
  std::vector<HostLine> lines;
  lines.reserve(kept.lines.size());
  for (const KeptLine& line : kept.lines) lines.push_back(host_line(line));
  return lines;
}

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
// lines in `kept`; with `chain`, feeds them to it on the way (today's log,
// the newest).
Result look_at(Walk& walk, const platform::Date& date, Chain* chain, Looked& looked, KeptLog& kept) {
  looked = Looked::missing;
  char path[kPathSize];
  if (!compose_log_name(walk.settings, date, path)) return kOk;
  HostLog& log = same_day(date, walk.today) ? walk.today_log : walk.record_log;
  LogFacts& facts = kept.facts;
  ReadStatus status = open_day(walk, log, path, date, facts, 0);
  if (status == ReadStatus::missing) return kOk;
  Chain unused(walk.settings.record);
  DayFeed day = day_feed(chain != nullptr ? *chain : unused, walk.from_record, date, counts_from(walk, date),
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
  // logout once the log is closed.
  FingerprintedPlace known{date, last_logout_end, 0};
  if (last_logout_end >= 0 && fingerprint_bytes(log.stream(), last_logout_end, known.fingerprint) == 0) {
    walk.fingerprinted.push_back(known);
  }
  kept.unfed = day.unfed;
  if (chain != nullptr && older_years_log(walk, path, date, facts, day)) {
    kept.unfed = kept.lines.size();
    *chain = Chain(walk.settings.record);
    if (walk.from_record != nullptr) *walk.from_record = Chain(walk.settings.record);
    return kOk;
  }
  if (chain != nullptr) ++walk.logs_read;
  looked = found ? Looked::holds_record : Looked::read;
  if (!found) walk.record_log.close();
  if (found) walk.record_log_date = date;
  if (looked == Looked::holds_record && chain == nullptr) {
    walk.services.diagnostics.note(path, "holds the logout that VELDOR.DEF records; the days since were checked");
  }
  return kOk;
}

// Looks back from today for the newest log that holds a line equal to the
// record; the stretch begins at its start.  With none, or no record, it
// begins with yesterday's log.  Today's log is read into `chain` on the
// way: where the stretch holds no other log before it, `chained` tells that
// the stretch is read.
Result look_back_for_record(Walk& walk, const platform::Date& today, Chain& chain, Start& start, bool& chained) {
  start = Start{days_before(today, 1), 0, false, false};
  chained = false;
  if (walk.settings.record.empty()) return kOk;
  Looked yesterday = Looked::missing;
  for (int back = 0; back <= kDaysBack; ++back) {
    const platform::Date date = days_before(today, back);
    Looked looked;
    const Result result = look_at(walk, date, back == 0 ? &chain : nullptr, looked, walk.kept[back]);
    if (result < 0) return result;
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
    chain = Chain(walk.settings.record);
    if (walk.from_record != nullptr) *walk.from_record = Chain(walk.settings.record);
    walk.logs_read = 0;
    return kOk;
  }
  char path[kPathSize];
  if (compose_log_name(walk.settings, today, path)) note_unended(walk, path, walk.kept[0].facts);
  if (walk.way.reads != nullptr) {
    hand_over(walk, today, walk.kept[0].end, host_lines(walk.kept[0]), walk.kept[0].unfed,
              Chain(walk.settings.record), chain);
  }
  return kOk;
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

// Whether the line of a link shown is told: in the notes of a verdict
// other than OK, and in the history.
bool line_wanted(const Walk& walk, Verdict verdict) {
  return verdict != Verdict::ok || walk.settings.history[0] != '\0';
}

// Counts the line of the link that `chain` shows, while its log, the open
// log of `date`, is at hand: a log before today's is closed once read.
void count_line_of_shown(Walk& walk, HostLog& log, const platform::Date& date, const Chain& chain) {
  const Link& shown = chain.shown();
  if (!shown.set || !same_day(shown.where.date, date) || !line_wanted(walk, chain.verdict())) return;
  for (const LineOfLink& known : walk.lines_of_links) {
    if (same_day(known.where.date, date) && known.where.start == shown.where.start) return;
  }
  walk.lines_of_links.push_back({shown.where, log.line_number_at(shown.where.start)});
}

// The line of the link at `where`: counted already, or through today's
// log, still open; else the log is opened for it (one that the look back
// read and closed).
long line_of_link(Walk& walk, const Where& where) {
  for (const LineOfLink& known : walk.lines_of_links) {
    if (same_day(known.where.date, where.date) && known.where.start == where.start) return known.line;
  }
  if (walk.today_log.is_open() && same_day(where.date, walk.today)) return walk.today_log.line_number_at(where.start);
  if (walk.place_log.is_open() && same_day(where.date, walk.settings.place.date)) {
    return walk.place_log.line_number_at(where.start);
  }
  if (walk.record_log.is_open() && same_day(where.date, walk.record_log_date)) {
    return walk.record_log.line_number_at(where.start);
  }
  char path[kPathSize];
  if (!compose_log_name(walk.settings, where.date, path)) return 0;
  return line_number_at(walk.services, path, where.start);
}

// What the walk does once it has fed a log of the stretch, read up to
// `end`, to the chains.
void day_read(Walk& walk, Chain& chain, const Before& before, const platform::Date& date, const char* path,
              const LogFacts& facts, const DayFeed& day, std::int64_t end, const std::vector<HostLine>& lines,
              std::size_t unfed) {
  note_read(walk, path, facts);
  if (older_years_log(walk, path, date, facts, day)) {
    chain = before.chain;
    if (walk.from_record != nullptr) *walk.from_record = before.from_record;
    unfed = lines.size();
  }
  hand_over(walk, date, end, lines, unfed, before.chain, chain);
}

// Reads the planned log into the chain, or takes its lines from what the
// look back kept of it.  An older year's log of the date leaves the chain
// as it was.  `first`: the stretch's first log, which the second reading
// takes from the record on.
Result read_day(Walk& walk, Chain& chain, const PlannedLog& planned, bool first) {
  const platform::Date& date = planned.date;
  const std::int64_t offset = planned.from;
  char path[kPathSize];
  if (!compose_log_name(walk.settings, date, path)) return kOk;
  // Without a second reading, the chain's lines alone.
  const Before before{chain, walk.from_record != nullptr ? *walk.from_record : chain};
  DayFeed day = day_feed(chain, walk.from_record, date, planned.counts_from, first ? kFromTheRecord : 0);
  const long back = days_between(date, walk.today);
  if (offset == 0 && back >= 0 && back <= kDaysBack && walk.kept[back].whole) {
    const KeptLog& kept = walk.kept[back];
    feed(day, walk.settings.record, kept.lines);
    const std::vector<HostLine> told = walk.way.reads != nullptr ? host_lines(kept) : std::vector<HostLine>{};
    day_read(walk, chain, before, date, path, kept.facts, day, kept.end, told, day.unfed);
    return kOk;
  }
  HostLog own(walk.services);
  const bool at_place = walk.place_log.is_open() && offset > 0 && same_day(date, walk.settings.place.date);
  const bool today = same_day(date, walk.today);
  HostLog& log = at_place ? walk.place_log : today ? walk.today_log : own;
  LogFacts own_facts;
  LogFacts& facts = at_place ? walk.place_facts : today ? walk.today_facts : own_facts;
  ReadStatus status = at_place ? settle_end(walk.services, walk.settings, walk.today, walk.way.whole_lines, log, date, offset) : open_day(walk, log, path, date, facts, offset);
  if (status == ReadStatus::missing) return kOk;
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
  while (status == ReadStatus::read || status == ReadStatus::more) {
    lines.clear();
    status = log.next_lines(lines, kHostLinesAtOnce, facts);
    if (status == ReadStatus::read_failed) break;
    feed(day, walk.settings.record, lines);
    if (walk.way.reads != nullptr) add_told(told, lines);
    if (status == ReadStatus::read) break;
  }
  if (status != ReadStatus::read) return log_failed(walk, path, status);
  fingerprint_last_logout(walk, log, date, chain);
  if (walk.from_record != nullptr) fingerprint_last_logout(walk, log, date, *walk.from_record);
  if (!same_day(date, walk.today)) {
    count_line_of_shown(walk, log, date, chain);
    if (walk.from_record != nullptr) count_line_of_shown(walk, log, date, *walk.from_record);
  }
  day_read(walk, chain, before, date, path, facts, day, log.end(), told, before_place + day.unfed);
  if (!same_day(date, walk.today)) log.close();
  return kOk;
}

// Whether the chain, once finished, warns.
bool warns(const Chain& chain) {
  Chain finished = chain;
  finished.finish();
  return finished.verdict() == Verdict::warning;
}

// The last run's place is a year or more old.
bool record_is_old(const Settings& settings, const platform::Date& today) {
  return settings.place.set && days_between(settings.place.date, today) >= kPlaceDays;
}

// The chain of the stretch, and its second reading from the record on.
struct Chains {
  Chain chain;
  Chain from_record;
};

// The plan, and the chains that the look back read the stretch into
// where it read it all (today's log alone).
struct Planned {
  Result result = kOk;
  StretchPlan plan;
  std::optional<Chains> read;
};

// Plans the stretch that ends today: at the last run's place where it
// serves, else from the log where the look back found the record.
Planned plan_stretch(Walk& walk) {
  const Settings& settings = walk.settings;
  const platform::Date& today = walk.today;
  Planned planned;
  StretchPlan& plan = planned.plan;
  const PlaceJudged place =
      judge_place(walk.services, settings, today, walk.passed_over, walk.place_log, walk.place_facts);
  plan.place_kept = place.kept;
  walk.read_on_from_place = place.read_on;
  Start start{settings.place.date, settings.place.offset, true, false};
  bool chained = false;
  Chains chains{Chain(settings.record), Chain(settings.record)};
  plan.at_place = place.serves;
  if (!place.serves) {
    walk.from_record = &chains.from_record;
    planned.result = look_back_for_record(walk, today, chains.chain, start, chained);
    walk.from_record = nullptr;
    if (planned.result < 0) return planned;
    plan.from_record = start.joined;
    plan.record_unjoined = !start.joined && (start.gap || record_is_old(settings, today));
  }
  plan.start = start.date;
  if (chained) {
    planned.read = chains;
    return planned;
  }
  const long days = days_between(start.date, today);
  for (long day = 0; day <= days; ++day) {
    const platform::Date date = days_after(start.date, static_cast<int>(day));
    plan.logs.push_back(PlannedLog{date, day == 0 ? start.offset : 0, counts_from(walk, date)});
  }
  return planned;
}

// What the judgement of a stretch found: its chain, unfinished.
struct Judgement {
  Result result = kOk;
  Chain chain;
  // The chain is the second reading's, which warned where the reading of
  // all the lines did not.
  bool from_record = false;
};

// Reads the logs of `plan` into `chains`, and judges them.
Judgement judge_stretch(Walk& walk, const StretchPlan& plan, Chains chains) {
  if (plan.at_place) chains.chain.begins_at_place(plan.start);
  if (plan.record_unjoined) chains.chain.record_unjoined();
  walk.from_record = plan.from_record ? &chains.from_record : nullptr;
  Judgement judged{kOk, chains.chain, false};
  for (std::size_t i = 0; i < plan.logs.size(); ++i) {
    judged.result = read_day(walk, chains.chain, plan.logs[i], i == 0);
    if (judged.result < 0) break;
  }
  walk.from_record = nullptr;
  if (judged.result < 0) return judged;
  judged.chain = chains.chain;
  if (plan.from_record && warns(chains.from_record) && !warns(chains.chain)) {
    judged.chain = chains.from_record;
    judged.from_record = true;
  }
  walk.passed_over.note_the_rest(walk.services);
  return judged;
}

// Plans the stretch and judges it.
Judgement plan_and_judge(Walk& walk, StretchPlan& plan) {
  Planned planned = plan_stretch(walk);
  plan = planned.plan;
  if (planned.result < 0) return Judgement{planned.result, Chain(walk.settings.record), false};
  const Chain fresh(walk.settings.record);
  return judge_stretch(walk, plan, planned.read ? *planned.read : Chains{fresh, fresh});
}

// Closes the judged stretch: finishes its chain, counts the line of the
// link shown where that is told, and settles the place for the next run;
// then tells the verdict.
Result close_stretch(Walk& walk, const StretchPlan& plan, Chain chain, StretchCheck& check) {
  const Settings& settings = walk.settings;
  if (walk.logs_read == 0) {
    return fail_without_logs(walk.services, settings, walk.today, walk.passed_over.untrusted_count() > 0);
  }
  chain.finish();
  check = StretchCheck{};
  check.verdict = chain.verdict();
  check.shown = chain.shown();
  if (!check.shown.set) check.shown.expected = settings.record;  // nothing to show beside the record
  check.warnings = chain.warnings();
  check.doubtful = chain.doubtful();
  check.closing.logout = chain.last_logout();
  // The line of the link shown, for the notes and the history, counted
  // through its log's handle only where one of them tells it.
  if (check.shown.set && line_wanted(walk, check.verdict)) check.shown_line = line_of_link(walk, check.shown.where);
  check.closing.place = place_for_next_run(walk.services, settings, plan.place_kept, chain, walk.fingerprinted);
  tell_verdict(walk.services, settings, check, walk.passed_over.first_untrusted());
  return kOk;
}

}  // namespace

Walked walk_stretch(Services& services, const Settings& settings, const platform::Date& today, Chain& chain) {
  Walked walked;
  WalkWay way;
  way.whole_lines = true;
  way.reads = &walked.reads;
  Walk walk{services, settings, way, today};
  StretchPlan plan;
  Judgement judged = plan_and_judge(walk, plan);
  walked.result = judged.result;
  walked.failure = walk.failure;
  walked.start = plan.start;
  walked.from_record = judged.from_record;
  if (judged.result >= 0) chain = judged.chain;
  return walked;
}

Result check_stretch(Services& services, const Settings& settings, const platform::Date& today, StretchCheck& check) {
  const WalkWay way;
  Walk walk{services, settings, way, today};
  StretchPlan plan;
  const Judgement judged = plan_and_judge(walk, plan);
  if (judged.result < 0) return show_log_failure(services, walk.failure);
  return close_stretch(walk, plan, judged.chain, check);
}

Result check_plan(Services& services, const Settings& settings, const platform::Date& today, const StretchPlan& plan,
                  StretchCheck& check) {
  const WalkWay way;
  Walk walk{services, settings, way, today};
  const Chain fresh(settings.record);
  const Judgement judged = judge_stretch(walk, plan, Chains{fresh, fresh});
  if (judged.result < 0) return show_log_failure(services, walk.failure);
  return close_stretch(walk, plan, judged.chain, check);
}

}  // namespace check
