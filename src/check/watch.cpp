#include "check/watch.h"

#include <cstdio>
#include <vector>

#include "check/calendar.h"
#include "check/chain.h"
#include "check/followed_days.h"
#include "check/followed_log.h"
#include "check/log_folder.h"
#include "check/log_name.h"
#include "check/settings.h"
#include "check/settings_location.h"
#include "check/stretch.h"
#include "check/watch_notice.h"

namespace check {

namespace {

struct Watch {
  Services& services;
  Settings settings;
  Chain chain;
  // What the watch knows of each log it has read or waits for, by its day.
  FollowedDays days;
  // The day of the clock at the last look, and the latest the clock has
  // shown since the watch began.
  platform::Date today{};
  platform::Date latest{};
  int told = 0;  // of the chain's warning and doubtful links
  // A link warned, or could not be checked, since the watch began: a
  // rewrite may take the chain back to before it.
  bool warned = false;
  bool doubted = false;
  // The log that the chain took its last line from.
  platform::Date last_fed{};
  // The warnings whose log lines may still be shown after their notice.
  int blocks_left = kContextBlocks;
  // The walk over the stretch read a log, or a look opened one: nothing
  // read is no all clear.
  bool read_any = false;
};

// Keeps what the chain's links told so far.
void keep_worst(Watch& watch) {
  watch.warned = watch.warned || watch.chain.warnings() > 0;
  watch.doubted = watch.doubted || watch.chain.doubtful() > 0;
}

// Shows a notice for each warning or doubtful link of `chain`, the
// watch's chain as it stands or stood, that came since the last call.
void tell_new_links(Watch& watch, const Chain& chain) {
  const int kept = chain.warnings() + chain.doubtful();
  int lost = 0;
  for (; watch.told < kept; ++watch.told) {
    const Link* link = chain.kept_link(watch.told);
    if (link == nullptr) {
      ++lost;
    } else {
      show_notice(watch.services, watch.settings, *link, watch.blocks_left);
    }
  }
  if (lost == 0) return;
  char text[96];
  std::snprintf(text, sizeof text, "%d more links that warn or cannot be checked came at once, without a notice", lost);
  watch.services.diagnostics.note("", text);
}

void tell_new_links(Watch& watch) { tell_new_links(watch, watch.chain); }

// A log that the watch has not read yet; `awaited`: today's, whose
// absence is said.
FollowedLog fresh_log(const platform::Date& date, bool awaited) {
  FollowedLog log;
  log.date = date;
  log.awaited = awaited;
  return log;
}

// Learns where the walk over the stretch left a log it read, and tells
// the links that came with it.  A log of a day after the clock's (a
// stretch read while the clock stands back) is read on as the clock's
// later days are.
void know_read(Watch& watch, const LogRead& read) {
  if (days_between(watch.latest, read.date) > 0) watch.latest = read.date;
  FollowedLog* log = watch.days.find(read.date);
  if (log == nullptr) log = &watch.days.keep(fresh_log(read.date, false));
  log->offset = read.end;
  know_lines(*log, read.lines, read.unfed, read.before ? &*read.before : nullptr);
  if (read.fed) watch.last_fed = read.date;
  if (read.after) tell_new_links(watch, *read.after);
}

// Learns where the walk left each log it read, and tells its links.
void know_reads(Watch& watch, WatchWalk& walk) {
  for (const LogRead& read : walk.take_reads()) {
    watch.read_any = true;
    know_read(watch, read);
  }
}

// Reads the stretch into the watch's chain a log at a time, and learns
// from each log read where to follow it.  The day before, where the
// stretch begins later, is followed from its end.
Result walk(Watch& watch, const platform::Date& today) {
  watch.today = today;
  watch.latest = today;
  watch.days.keep(fresh_log(days_before(today, 1), false));
  watch.days.keep(fresh_log(today, true));
  WatchWalk walk(watch.services, watch.settings, today);
  Result result = walk.plan();
  know_reads(watch, walk);
  while (!failed(result) && !walk.done()) {
    result = walk.read_next();
    know_reads(watch, walk);
  }
  if (failed(result)) return walk.show_failure(watch.services);
  bool from_record = false;
  watch.chain = walk.finish(watch.services, from_record);
  FollowedLog* day_before = watch.days.find(days_before(today, 1));
  day_before->pass_over = days_between(day_before->date, walk.start()) > 0;
  // The chain is the second reading's, which warned: its links are told
  // from the first.
  if (from_record) {
    watch.told = 0;
    tell_new_links(watch);
    for (FollowedLog& log : watch.days.logs()) log.before.reset();
  }
  return Result::ok;
}

// The days whose logs the wait watches by name: the day before's and
// today's.
struct FollowedPair {
  platform::Date days[platform::WatchWait::kFileSlots];
};

FollowedPair followed_pair(const platform::Date& today) { return {{days_before(today, 1), today}}; }

// The days whose logs a look reads, in this order: the day before's; then,
// where the clock stepped back, the logs that the watch knows of the days
// after today up to the latest day the clock showed (a session begun
// before the step writes on in the log named for its start, before the
// sessions begun after it); then today's.
std::vector<platform::Date> looked_at(const Watch& watch) {
  std::vector<platform::Date> days{days_before(watch.today, 1)};
  const long ahead = days_between(watch.today, watch.latest);
  for (long day = 1; day <= ahead && day <= kDaysFollowed; ++day) {
    const platform::Date date = days_after(watch.today, static_cast<int>(day));
    if (watch.days.find(date) != nullptr) days.push_back(date);
  }
  days.push_back(watch.today);
  return days;
}

// Moves on to the day the clock shows now.  A log that the watch knows
// goes on from where it was read to, whatever the clock did.  The next
// day's log, reached at a midnight that the clock had not passed before,
// is followed from its start.  Any other log reached (the clock stepped
// back, or forward by more than a day, or walks again over days it stood
// past before) holds text that is not the watch's: its lines that sort
// before the logout the chain expects are passed over without a notice,
// and every line from the first that does not is checked.
void turn_day(Watch& watch, const platform::Date& today) {
  const bool new_midnight = same_day(today, days_after(watch.today, 1)) && days_between(watch.latest, today) > 0;
  for (const platform::Date& date : followed_pair(today).days) {
    if (watch.days.find(date) != nullptr) continue;
    const bool is_today = same_day(date, today);
    FollowedLog log = fresh_log(date, is_today);
    log.old_until_expected = !(new_midnight && is_today);
    watch.days.keep(log);
  }
  watch.days.find(today)->awaited = true;  // today's log missing is said
  watch.today = today;
  if (days_between(watch.latest, today) > 0) watch.latest = today;
  watch.days.forget_far_from(today);
}

// One look at the logs: the day before's first, then those of the days
// after today that a clock stepped back left, then today's.
void look(Watch& watch) {
  const platform::Date today = watch.services.clock.today();
  if (!same_day(today, watch.today)) turn_day(watch, today);
  for (const platform::Date& date : looked_at(watch)) {
    keep_worst(watch);
    FollowedLog& log = *watch.days.find(date);
    const FollowedLook looked =
        follow_log(watch.services, watch.settings, log, watch.chain, same_day(log.date, watch.last_fed));
    watch.read_any = watch.read_any || log.opened;
    if (looked.fed) watch.last_fed = log.date;
    if (looked.links_then >= 0 && looked.links_then < watch.told) watch.told = looked.links_then;
    if (looked.lines) tell_new_links(watch);
  }
}

// A log that the watch cannot read or trust as it ends may hold logins
// that nobody checked, and a watch that read no log at all saw nothing:
// the doubtful mark, where nothing warned.
std::int16_t final_status(const RunOptions& options, const Watch& watch) {
  if (!options.verdict_status) return kExitOk;
  if (watch.warned || watch.chain.warnings() > 0) return kExitWarning;
  bool unread = false;
  for (const platform::Date& date : looked_at(watch)) {
    const FollowedLog* log = watch.days.find(date);
    unread = unread || (log != nullptr && (log->said == Said::failed || log->said == Said::distrusted));
  }
  return watch.doubted || watch.chain.doubtful() > 0 || unread || !watch.read_any ? kExitDoubtful : kExitOk;
}

// Has the wait watch the followed logs themselves, as they are now.
void watch_logs_themselves(const Watch& watch, platform::WatchWait& wait) {
  const FollowedPair followed = followed_pair(watch.today);
  for (int k = 0; k < platform::WatchWait::kFileSlots; ++k) {
    char path[kPathSize];
    if (compose_log_name(watch.settings, followed.days[k], path)) wait.watch_file(k, path);
  }
}

// Follows the logs until the user ends the watch.
void follow(Watch& watch, platform::WatchWait& wait) {
  char path[kPathSize];
  compose_log_name(watch.settings, watch.today, path);
  watch.services.diagnostics.note("", "watching the logs as they grow; Ctrl-C ends it; VELDOR.DEF is not updated");
  wait.begin(path);
  do {
    look(watch);
    watch_logs_themselves(watch, wait);
  } while (wait.wait() != platform::Wake::stop);
  wait.end();
}

}  // namespace

std::int16_t watch_logs(const RunOptions& options, Services& services, platform::WatchWait& wait) {
  SettingsLocation found;
  Result result = locate_settings(services, options.directory, SettingsUse::watch, found);
  if (failed(result)) return static_cast<std::int16_t>(exit_status_for(result));
  Watch watch{services, Settings{}, Chain(Stamp()), {}};
  result = read_settings(services, found.path, watch.settings);
  if (failed(result)) return static_cast<std::int16_t>(exit_status_for(result));
  watch.settings.directory = found.folder;
  settle_log_folder(services, found, services.clock.today(), watch.settings);
  watch.chain = Chain(watch.settings.record);
  result = walk(watch, services.clock.today());
  if (failed(result)) return static_cast<std::int16_t>(exit_status_for(result));
  follow(watch, wait);
  watch.chain.finish();
  tell_new_links(watch);
  return final_status(options, watch);
}

}  // namespace check
