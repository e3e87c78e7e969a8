#include "check/watch.h"

#include <cstdio>

#include "check/calendar.h"
#include "check/chain.h"
#include "check/followed_log.h"
#include "check/log_folder.h"
#include "check/log_name.h"
#include "check/settings.h"
#include "check/settings_location.h"
#include "check/stretch.h"
#include "check/watch_notice.h"

namespace check {

namespace {

constexpr int kDayBefore = 0;
constexpr int kToday = 1;

struct Watch {
  Services& services;
  Settings settings;
  Chain chain;
  FollowedLog logs[platform::WatchWait::kFileSlots];  // the day before's and today's
  int told = 0;  // of the chain's warning and doubtful links
  // A link warned, or could not be checked, since the watch began: a
  // rewrite may take the chain back to before it.
  bool warned = false;
  bool doubted = false;
  // The log that the chain took its last line from.
  platform::Date last_fed{};
  // The warnings whose log lines may still be shown after their notice.
  int blocks_left = kContextBlocks;
  // The walk over the stretch read a log: nothing read is no all clear.
  bool stretch_read = false;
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

// Learns where the walk over the stretch left a log it read (today's, or
// the day before's), and tells the links that came with it.
void know_read(Watch& watch, const LogRead& read) {
  for (FollowedLog& log : watch.logs) {
    if (!same_day(log.date, read.date)) continue;
    log.offset = read.end;
    know_lines(log, read.lines, read.unfed, read.before ? &*read.before : nullptr);
  }
  if (read.fed) watch.last_fed = read.date;
  if (read.after) tell_new_links(watch, *read.after);
}

FollowedLog fresh_log(const platform::Date& date, bool awaited) {
  FollowedLog log;
  log.date = date;
  log.awaited = awaited;
  return log;
}

// Learns where the walk left each log it read, and tells its links.
void know_reads(Watch& watch, WatchWalk& walk) {
  for (const LogRead& read : walk.take_reads()) {
    watch.stretch_read = true;
    know_read(watch, read);
  }
}

// Reads the stretch into the watch's chain a log at a time, and learns
// from each log read where to follow it.  The day before, where the
// stretch begins later, is followed from its end.
Result walk(Watch& watch, const platform::Date& today) {
  watch.logs[kDayBefore] = fresh_log(days_before(today, 1), false);
  watch.logs[kToday] = fresh_log(today, true);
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
  watch.logs[kDayBefore].pass_over = days_between(watch.logs[kDayBefore].date, walk.start()) > 0;
  // The chain is the second reading's, which warned: its links are told
  // from the first.
  if (from_record) {
    watch.told = 0;
    tell_new_links(watch);
    for (FollowedLog& log : watch.logs) log.before.reset();
  }
  return Result::ok;
}

// Moves on to a new day: today's log becomes the day before's.
void turn_day(Watch& watch, const platform::Date& today) {
  const platform::Date day_before = days_before(today, 1);
  if (same_day(watch.logs[kToday].date, day_before)) {
    watch.logs[kDayBefore] = watch.logs[kToday];
  } else {  // the clock jumped: what the day before's log holds is not the watch's
    watch.logs[kDayBefore] = fresh_log(day_before, false);
    watch.logs[kDayBefore].pass_over = true;
  }
  watch.logs[kToday] = fresh_log(today, true);
}

// One look at the logs: the day before's first, then today's.
void look(Watch& watch) {
  const platform::Date today = watch.services.clock.today();
  if (!same_day(today, watch.logs[kToday].date)) turn_day(watch, today);
  for (FollowedLog& log : watch.logs) {
    keep_worst(watch);
    const FollowedLook looked =
        follow_log(watch.services, watch.settings, log, watch.chain, same_day(log.date, watch.last_fed));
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
  bool read_any = watch.stretch_read;
  for (const FollowedLog& log : watch.logs) {
    unread = unread || log.said == Said::failed || log.said == Said::distrusted;
    read_any = read_any || log.opened;
  }
  return watch.doubted || watch.chain.doubtful() > 0 || unread || !read_any ? kExitDoubtful : kExitOk;
}

// Has the wait watch the followed logs themselves, as they are now.
void watch_logs_themselves(const Watch& watch, platform::WatchWait& wait) {
  for (int k = 0; k < platform::WatchWait::kFileSlots; ++k) {
    char path[kPathSize];
    if (compose_log_name(watch.settings, watch.logs[k].date, path)) wait.watch_file(k, path);
  }
}

// Follows the logs until the user ends the watch.
void follow(Watch& watch, platform::WatchWait& wait) {
  char path[kPathSize];
  compose_log_name(watch.settings, watch.logs[kToday].date, path);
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
