#include "check/stretch.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "check/calendar.h"
#include "check/clock_check.h"
#include "check/log_name.h"
#include "check/look_back.h"
#include "check/place_check.h"
#include "check/stretch_close.h"
#include "check/stretch_failure.h"
#include "check/stretch_judge.h"
#include "check/stretch_walk.h"
#include "check/verdict_notes.h"

namespace check {

namespace {

// The last run's place is a year or more old.
bool record_is_old(const Settings& settings, const platform::Date& today) {
  return settings.place.set && days_between(settings.place.date, today) >= kPlaceDays;
}

// Where the lines of the log of `date` begin to count: the place, in the
// log of a place that a run kept while the clock stood back; else 0.
std::int64_t counts_from(const Settings& settings, const PlaceJudged& place, const platform::Date& date) {
  const bool kept = place.read_on && same_day(date, settings.place.date);
  return kept ? settings.place.offset : 0;
}

// The logs of a stretch from a place dated after `today` (the clock went
// back since the last run): the place's log from it, the logs of the
// days after the place's, up to kDaysBack of them, that are there (a
// clock that ran ahead wrote them), and yesterday's and today's logs,
// each from its first line that does not sort before the logout expected
// on.  Yesterday's, as in a run under a clock that is right: a session
// begun before the clock's midnight, run after it, is there.
std::vector<PlannedLog> logs_from_a_place_ahead(Walk& walk, const Place& place, const platform::Date& today) {
  std::vector<PlannedLog> logs{PlannedLog{place.date, place.offset, 0, false}};
  for (int day = 1; day <= kDaysBack; ++day) {
    const platform::Date date = days_after(place.date, day);
    char path[kPathSize];
    platform::FileFacts facts;
    if (compose_log_name(walk.settings, date, path) && walk.services.io.files().path_facts(path, facts) == 0) {
      logs.push_back(PlannedLog{date, 0, 0, false});
    }
  }
  logs.push_back(PlannedLog{days_before(today, 1), 0, 0, true});
  logs.push_back(PlannedLog{today, 0, 0, true});
  return logs;
}

// The plan, and the chains that the look back read the stretch into
// where it read it all (today's log alone).
struct Planned {
  Result result = Result::ok;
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
  // A watch follows the logs by the clock's names as it goes: it plans as
  // it did before this rule (the place does not serve, the record is
  // looked for).
  if (walk.way.reads == nullptr && clock_far_behind(settings.place, today)) {
    char text[160];
    describe_clock_behind(settings.place, today, text, sizeof text);
    walk.services.diagnostics.report(settings.path, text);
    // A clock that ran ahead at the last run, and is right now, left such a
    // place too: the way out, where the clock is right.
    walk.services.diagnostics.note(settings.path, "if the clock is right, the last run's clock was not: remove the "
                                                  "*p line, and the next run looks back for the record");
    plan.start = today;
    plan.place_kept = true;
    plan.clock_behind = true;
    return planned;
  }
  const PlaceJudged place =
      judge_place(walk.services, settings, today, walk.passed_over, walk.place_log, walk.place_facts);
  plan.place_kept = place.kept;
  Start start{settings.place.date, settings.place.offset, true, false};
  bool chained = false;
  Chains chains{Chain(settings.record), Chain(settings.record)};
  plan.at_place = place.serves;
  if (!place.serves) {
    const LookedBack found = look_back_for_record(walk, today, counts_from(settings, place, today), chains);
    planned.result = found.result;
    start = found.start;
    chained = found.chained;
    if (failed(planned.result)) return planned;
    plan.from_record = start.joined;
    plan.record_unjoined = !start.joined && (start.gap || record_is_old(settings, today));
  }
  plan.start = start.date;
  if (chained) {
    planned.read = chains;
    return planned;
  }
  if (place.ahead) {
    plan.logs = logs_from_a_place_ahead(walk, settings.place, today);
    return planned;
  }
  // A place that stays, and does not serve (the clock went back since the
  // run that recorded it): the logs the look back reaches are named by the
  // clock, and hold the sessions of the days it stood for before it went
  // back, which runs then checked (the runs since read on past the place).
  // Each is read from its first line that does not sort before the logout
  // expected, as today's log under a place that serves.
  // With no record (*a emptied by hand) nothing sorts before it: the logs
  // are read as without a place.
  const bool from_expected = place.kept && !settings.record.empty();
  const long days = days_between(start.date, today);
  for (long day = 0; day <= days; ++day) {
    const platform::Date date = days_after(start.date, static_cast<int>(day));
    plan.logs.push_back(
        PlannedLog{date, day == 0 ? start.offset : 0, counts_from(settings, place, date), from_expected});
  }
  return planned;
}

// The chains that the judgement begins with: those the look back read the
// stretch into, else fresh ones that expect the record.
Chains first_chains(const Settings& settings, const Planned& planned) {
  if (planned.read) return *planned.read;
  return Chains{Chain(settings.record), Chain(settings.record)};
}

// Closes the judged stretch: finishes its chain, counts the line of the
// link shown where that is told, and settles the place for the next run;
// then tells the verdict.
// Today's log missing while the stretch holds others: a session today,
// which the terminal program did not log, is not in the check.
// A log joined as written while the clock stood back holds the sessions
// that today's log would: nothing to say then.
void note_no_log_of_today(Walk& walk) {
  char path[kPathSize];
  platform::FileFacts facts;
  if (walk.today_log.is_open() || walk.joins.joined || !compose_log_name(walk.settings, walk.today, path) ||
      walk.services.io.files().path_facts(path, facts) == 0) {
    return;
  }
  char text[kPathSize + 160];
  std::snprintf(text, sizeof text,
                "no log of today (%s): a session today, if any, is not in this check; if you had one, the next run "
                "may warn: set *a to its logout",
                path);
  walk.services.diagnostics.note("", text);
}

// `untrusted_read`: a log of the stretch was passed over as not trusted
// (another user may have written it): its sessions are not checked, and
// nothing seen of them is no all clear.
Result close_stretch(Walk& walk, const StretchPlan& plan, Chain chain, StretchCheck& check, bool untrusted_read) {
  const Settings& settings = walk.settings;
  if (plan.clock_behind) {
    // Nothing read, nothing recorded: the record and the place stay.
    check = StretchCheck{};
    check.shown.expected = settings.record;
    check.closing.place = settings.place;
    check.clock_behind = true;
    return Result::ok;
  }
  if (walk.logs_read == 0) {
    return fail_without_logs(walk.services, settings, walk.today, walk.passed_over.untrusted_count() > 0);
  }
  chain.finish();
  check = StretchCheck{};
  check.verdict = chain.verdict();
  if (untrusted_read && check.verdict == Verdict::ok) check.verdict = Verdict::doubtful;
  check.shown = chain.shown();
  if (!check.shown.set) check.shown.expected = settings.record;  // nothing to show beside the record
  check.warnings = chain.warnings();
  check.doubtful = chain.doubtful();
  check.closing.logout = chain.last_logout();
  // The line of the link shown, for the notes and the history, counted
  // through its log's handle only where one of them tells it.
  if (check.shown.set && line_wanted(settings, check.verdict)) {
    LineOfLink link = line_of_link(walk, check.shown.where, check.verdict == Verdict::warning);
    check.shown_line = link.line;
    check.shown_around = std::move(link.around);
  }
  check.closing.place = place_for_next_run(walk.services, settings, plan.place_kept || walk.joins.joined, chain,
                                           walk.fingerprinted,
                                           open_log_of(walk, chain.last_logout_at().date));
  tell_verdict(walk.services, settings, check, walk.passed_over.first_untrusted());
  if (untrusted_read && chain.verdict() == Verdict::ok) {
    walk.services.diagnostics.note(walk.passed_over.first_untrusted(),
                                   "passed over as not trusted: the sessions in it are not checked, so this is no OK");
  }
  note_no_log_of_today(walk);
  return Result::ok;
}

}  // namespace

struct WatchWalk::State {
  State(Services& services, const Settings& settings, const platform::Date& today)
      : walk{services, settings, way, today} {
    way.whole_lines = true;
    way.reads = &reads;
  }
  std::vector<LogRead> reads;
  WalkWay way;
  Walk walk;
  Planned planned;
  Chains chains{Chain(walk.settings.record), Chain(walk.settings.record)};
  std::size_t next = 0;
};

WatchWalk::WatchWalk(Services& services, const Settings& settings, const platform::Date& today)
    : state_(std::make_unique<State>(services, settings, today)) {}

WatchWalk::~WatchWalk() = default;

Result WatchWalk::plan() {
  state_->planned = plan_stretch(state_->walk);
  if (failed(state_->planned.result)) return state_->planned.result;
  state_->chains = begin_judgement(state_->planned.plan, first_chains(state_->walk.settings, state_->planned));
  return Result::ok;
}

bool WatchWalk::done() const { return state_->next >= state_->planned.plan.logs.size(); }

Result WatchWalk::read_next() { return judge_log(state_->walk, state_->planned.plan, state_->next++, state_->chains); }

std::vector<LogRead> WatchWalk::take_reads() {
  std::vector<LogRead> taken;
  taken.swap(state_->reads);
  return taken;
}

platform::Date WatchWalk::start() const { return state_->planned.plan.start; }

Chain WatchWalk::finish(Services& services, bool& from_record) {
  state_->walk.passed_over.note_the_rest(services);
  const Judgement judged = end_judgement(state_->planned.plan, state_->chains);
  from_record = judged.from_record;
  return judged.chain;
}

Result WatchWalk::show_failure(Services& services) const { return show_log_failure(services, state_->walk.failure); }

Result check_stretch(Services& services, const Settings& settings, const platform::Date& today, StretchCheck& check) {
  const WalkWay way;
  Walk walk{services, settings, way, today};
  const Planned planned = plan_stretch(walk);
  if (failed(planned.result)) return show_log_failure(services, walk.failure);
  const int untrusted_planning = walk.passed_over.untrusted_count();
  const Judgement judged = judge_stretch(walk, planned.plan, first_chains(settings, planned));
  if (failed(judged.result)) return show_log_failure(services, walk.failure);
  walk.passed_over.note_the_rest(services);
  return close_stretch(walk, planned.plan, judged.chain, check, walk.passed_over.untrusted_count() > untrusted_planning);
}

Result check_plan(Services& services, const Settings& settings, const platform::Date& today, const StretchPlan& plan,
                  StretchCheck& check) {
  const WalkWay way;
  Walk walk{services, settings, way, today};
  const Judgement judged = judge_stretch(walk, plan, Chains{Chain(settings.record), Chain(settings.record)});
  if (failed(judged.result)) return show_log_failure(services, walk.failure);
  walk.passed_over.note_the_rest(services);
  return close_stretch(walk, plan, judged.chain, check, walk.passed_over.untrusted_count() > 0);
}

}  // namespace check
