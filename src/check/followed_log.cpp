#include "check/followed_log.h"

#include "check/calendar.h"
#include "check/log_name.h"
#include "check/place.h"
#include "check/stretch.h"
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
  const OpenedLog opened = open_trusted_log(log, services.io.files(), path, settings, facts);
  switch (opened.how) {
    case Opened::missing:
      if (followed.opened) {
        say_once(services, followed, Said::missing, path, "gone; waiting for it to come back");
      } else if (followed.awaited) {
        say_once(services, followed, Said::missing, path, "not there yet; waiting for it");
      }
      return false;
    case Opened::untrusted:
      say_once(services, followed, Said::distrusted, path, opened.distrust);
      return false;
    case Opened::failed:
      fail_once(services, followed, path);
      return false;
    case Opened::trusted:
      break;
  }
  // There and trusted again; a failed read is said again only after a
  // reading that did not fail.
  if (followed.said != Said::failed) followed.said = Said::nothing;
  return true;
}

// The lines of the log up to `end` are known without being checked: they
// are old, or were read before.
bool know_lines_up_to(HostLog& log, std::int64_t end, FollowedLog& followed) {
  std::vector<HostLine> lines;
  LogFacts facts;
  const std::int64_t length = log.end();
  log.end_reading_at(end);
  const bool read = log.read_all(0, lines, facts) == ReadStatus::read;
  log.end_reading_at(length);
  followed.seen.clear();
  if (read) add_seen(followed, lines);
  return read;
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
    if (old) {
      const std::int64_t end = log.end_at_last_line(0);
      return end < 0 || !know_lines_up_to(log, end, followed) ? -1 : end;
    }
  }
  if (!followed.fingerprint_known) return followed.offset;  // where the walk over the stretch stopped
  std::uint64_t fingerprint = 0;
  if (log.end() >= followed.offset && fingerprint_bytes(log.stream(), followed.offset, fingerprint) == 0 &&
      fingerprint == followed.fingerprint) {
    return followed.offset;
  }
  services.diagnostics.note(path, "no longer holds the text read so far; reading it again from its start");
  again = true;
  return 0;
}

// Feeds the chain a line of the log, or passes over one that the log held
// before it was rewritten.
void take_line(FollowedLog& followed, const HostLine& line, Chain& chain) {
  if (followed.replaying) {
    const SeenLine seen{line.kind, line.stamp};
    if (followed.replay_at < followed.seen.size() && followed.seen[followed.replay_at] == seen) {
      ++followed.replay_at;
      return;
    }
    followed.replaying = false;
    followed.seen.resize(followed.replay_at);
  }
  feed_line(chain, followed.date, line);
  if (followed.seen.size() < kSeenLines) followed.seen.push_back({line.kind, line.stamp});
}

}  // namespace

void add_seen(FollowedLog& log, const std::vector<HostLine>& lines) {
  for (const HostLine& line : lines) {
    if (log.seen.size() >= kSeenLines) return;
    log.seen.push_back({line.kind, line.stamp});
  }
}

bool follow_log(Services& services, const Settings& settings, FollowedLog& followed, Chain& chain) {
  char path[kPathSize];
  if (!compose_log_name(settings, followed.date, path)) return false;
  HostLog log(services);
  LogFacts facts;
  if (!open_followed(services, settings, followed, path, log, facts)) return false;
  const std::int64_t length = log.end();
  bool again = false;
  const std::int64_t from = resume_at(services, followed, log, facts, path, again);
  // The same bytes read so far and the same length: nothing new.  A log
  // replaced by one of the same length shows in the fingerprint.
  if (from >= 0 && !again && followed.fingerprint_known && length == followed.length_seen) return false;
  const std::int64_t to = from < 0 ? -1 : log.end_at_last_line(from);
  if (to < 0) {
    fail_once(services, followed, path);
    return false;
  }
  if (again) {
    followed.replaying = true;
    followed.replay_at = 0;
  }
  const bool lines = to > from;
  ReadStatus status = lines ? log.begin_reading(from) : ReadStatus::read;
  std::vector<HostLine> batch;
  while (lines && (status == ReadStatus::read || status == ReadStatus::more)) {
    batch.clear();
    status = log.next_lines(batch, kHostLinesAtOnce, facts);
    if (status == ReadStatus::read_failed) break;
    for (const HostLine& line : batch) take_line(followed, line, chain);
    if (status == ReadStatus::read) break;
  }
  if (status != ReadStatus::read) {
    fail_once(services, followed, path);
    return false;
  }
  followed.offset = to;
  followed.fingerprint_known = fingerprint_bytes(log.stream(), to, followed.fingerprint) == 0;
  followed.length_seen = length;
  followed.said = Said::nothing;
  return lines;
}

}  // namespace check
