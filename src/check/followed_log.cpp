#include "check/followed_log.h"

#include "check/calendar.h"
#include "check/log_name.h"
#include "check/place.h"
#include "check/trust.h"

namespace check {

namespace {

// Says `text` of the log at `path`, where the last thing said of it was
// another: once, until it can be read again.
void say_once(Services& services, FollowedLog& followed, Said what, const char* path, const char* text) {
  if (followed.said == what) return;
  followed.said = what;
  services.diagnostics.note(path, text);
}

void fail_once(Services& services, FollowedLog& followed, const char* path) {
  if (followed.said == Said::failed) return;
  followed.said = Said::failed;
  services.diagnostics.report_failure(path, "tried again at the next change");
}

// Opens the followed log.  Returns false when it cannot be read now.
bool open_followed(Services& services, const Settings& settings, FollowedLog& followed, const char* path,
                   HostLog& log, LogFacts& facts) {
  const LogEnd end = log.open(path, facts);
  if (end == LogEnd::missing) {
    if (followed.opened) {
      say_once(services, followed, Said::missing, path, "gone; waiting for it to come back");
    } else if (followed.awaited) {
      say_once(services, followed, Said::missing, path, "not there yet; waiting for it");
    }
    return false;
  }
  platform::FileFacts unopened;
  const char* unopened_why =
      end == LogEnd::open_failed ? distrust_unopened(services.io.files(), path, settings, unopened) : nullptr;
  if (unopened_why != nullptr) {
    say_once(services, followed, Said::distrusted, path, unopened_why);
    return false;
  }
  if (end != LogEnd::read) {
    fail_once(services, followed, path);
    return false;
  }
  const char* why = facts.known ? distrust(facts.file, services.io.files().running_user(), settings) : nullptr;
  if (why == nullptr) {
    // There and trusted again; a failed read is said again only after a
    // reading that did not fail.
    if (followed.said != Said::failed) followed.said = Said::nothing;
    return true;
  }
  say_once(services, followed, Said::distrusted, path, why);
  log.close();
  return false;
}

// Where the reading goes on: at the offset, while the log still holds the
// bytes read before it; else from its start (`again`).  At the first look
// a log whose text is old is read from its last line end on.  Returns -1
// when the log cannot be read.
std::int64_t resume_at(Services& services, FollowedLog& followed, HostLog& log, const LogFacts& facts,
                       const char* path, bool& again) {
  again = false;
  if (!followed.opened) {
    followed.opened = true;
    const bool old = followed.pass_over || (facts.known && days_between(facts.file.modified, followed.date) > 0);
    if (old) return log.end_at_last_line(0);
  }
  if (!followed.print_known) return followed.offset;  // where the walk over the stretch stopped
  std::uint64_t print = 0;
  if (log.end() >= followed.offset && fingerprint_bytes(log.stream(), followed.offset, print) == 0 &&
      print == followed.print) {
    return followed.offset;
  }
  services.diagnostics.note(path, "no longer holds the text read so far; reading it again from its start");
  again = true;
  return 0;
}

}  // namespace

bool follow_log(Services& services, const Settings& settings, FollowedLog& followed, FollowSink& sink) {
  char path[kPathSize];
  if (!compose_log_name(settings, followed.date, path)) return false;
  HostLog log(services);
  LogFacts facts;
  if (!open_followed(services, settings, followed, path, log, facts)) return false;
  const std::int64_t length = log.end();
  bool again = false;
  const std::int64_t from = resume_at(services, followed, log, facts, path, again);
  // The same bytes read so far and the same length: nothing new.  A log
  // replaced by one of the same length shows in the print.
  if (from >= 0 && !again && followed.print_known && length == followed.length_seen) return false;
  const std::int64_t to = from < 0 ? -1 : log.end_at_last_line(from);
  if (to < 0) {
    fail_once(services, followed, path);
    return false;
  }
  const bool lines = to > from;
  if (lines || again) sink.begin_log(followed.date, again);
  if (lines && log.read(from, sink, facts) != LogEnd::read) {
    fail_once(services, followed, path);
    return false;
  }
  followed.offset = to;
  followed.print_known = fingerprint_bytes(log.stream(), to, followed.print) == 0;
  followed.length_seen = length;
  followed.said = Said::nothing;
  return lines;
}

}  // namespace check
