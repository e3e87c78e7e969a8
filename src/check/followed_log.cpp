#include "check/followed_log.h"

#include "check/calendar.h"
#include "check/day_feed.h"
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
  know_lines(followed, read ? lines : std::vector<HostLine>{}, lines.size(), nullptr);
  return read;
}

// Where the reading goes on: at the offset, while the log still holds the
// bytes read before it; else from its start (`again`).  At the first look
// a log whose text is old is read from its last line end on.  A log
// reached as the clock stepped is read from its start whatever its time
// says: lines may have come to it since the step, before this look, and
// its lines are told old by their host times.  Returns -1 when the log
// cannot be read.
std::int64_t resume_at(Services& services, FollowedLog& followed, HostLog& log, const LogFacts& facts,
                       const char* path, bool& again) {
  again = false;
  if (!followed.opened) {
    followed.opened = true;
    const bool old = !followed.old_until_expected &&
                     (followed.pass_over || (facts.known && days_between(facts.file.modified, followed.date) > 0));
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

// Where the search for the last line end goes on: where the last look's
// stopped, while the log still holds the bytes that it read and the same
// line end; else at `from`.
std::int64_t searched_from(const FollowedLog& followed, HostLog& log, std::int64_t from) {
  if (followed.searched_to < from || followed.searched_to > log.end()) return from;
  std::uint64_t fingerprint = 0;
  if (log.log_line_end() != followed.searched_line_end ||
      fingerprint_bytes(log.stream(), followed.searched_to, fingerprint) != 0 ||
      fingerprint != followed.searched_fingerprint) {
    return from;
  }
  return followed.searched_to;
}

// Whether two lines are the same to a watch: of one kind, with one time.
bool same_line(const HostLine& a, const HostLine& b) { return a.kind == b.kind && a.stamp == b.stamp; }

// The first line of a rewrite that differs from those read before: the
// lines from there on are new.  Where the rewrite holds again lines that
// the chain took, and the chain's last line came from this log, the chain
// is taken back to where it stood at that line: the new line follows
// those.  A log cut and then written on holds none of them: its lines
// follow the chain as it stands.
void end_replay(FollowedLog& followed, Chain& chain, bool last_fed, FollowedLook& looked) {
  followed.replaying = false;
  followed.seen.resize(followed.replay_at);
  if (followed.unfed > followed.replay_at) followed.unfed = followed.replay_at;
  if (!last_fed || !followed.before || followed.replay_at == followed.unfed) {
    // The new lines follow the chain as it stands.
    followed.unfed = followed.replay_at;
    followed.before = chain;
    return;
  }
  Chain then = *followed.before;
  for (std::size_t i = followed.unfed; i < followed.replay_at; ++i) feed_line(then, followed.date, followed.seen[i]);
  chain = then;
  looked.links_then = chain.warnings() + chain.doubtful();
}

// Feeds the chain a line of the log, or passes over one that the log held
// before it was rewritten.
void take_line(FollowedLog& followed, const HostLine& line, Chain& chain, bool last_fed, FollowedLook& looked) {
  if (followed.replaying) {
    if (followed.replay_at < followed.seen.size() && same_line(followed.seen[followed.replay_at], line)) {
      followed.seen[followed.replay_at++] = line;  // where it stands now
      return;
    }
    end_replay(followed, chain, last_fed, looked);
  }
  if (followed.old_until_expected) {
    if (compare(line.stamp, chain.expected()) < 0) {
      // Old, as the lines before the first that the chain takes are.
      if (followed.seen.size() < kSeenLines) followed.seen.push_back(line);
      followed.unfed = followed.seen.size();
      return;
    }
    followed.old_until_expected = false;
  }
  if (!followed.before && followed.unfed == followed.seen.size()) followed.before = chain;
  feed_line(chain, followed.date, line);
  looked.fed = true;
  if (followed.seen.size() < kSeenLines) {
    followed.seen.push_back(line);
  } else {
    followed.before.reset();  // the lines that it took are no longer all known
  }
}

}  // namespace

void know_lines(FollowedLog& log, const std::vector<HostLine>& lines, std::size_t unfed, const Chain* before) {
  const std::size_t kept = lines.size() < kSeenLines ? lines.size() : kSeenLines;
  log.seen.assign(lines.begin(), lines.begin() + static_cast<long>(kept));
  log.unfed = unfed < kept ? unfed : kept;
  log.replaying = false;
  log.replay_at = 0;
  log.before.reset();
  if (before != nullptr && kept == lines.size()) log.before = *before;
}

FollowedLook follow_log(Services& services, const Settings& settings, FollowedLog& followed, Chain& chain,
                        bool last_fed) {
  FollowedLook looked;
  char path[kPathSize];
  if (!compose_log_name(settings, followed.date, path)) return looked;
  HostLog log(services);
  LogFacts facts;
  if (!open_followed(services, settings, followed, path, log, facts)) return looked;
  const std::int64_t length = log.end();
  bool again = false;
  const std::int64_t from = resume_at(services, followed, log, facts, path, again);
  // The same bytes read so far and the same length, with no line after
  // them still being written: nothing new.  A log replaced by one of the
  // same length shows in the fingerprint; a last line without its line
  // end, rewritten in the same length, is read again.
  if (from >= 0 && !again && followed.fingerprint_known && length == followed.length_seen && from == length) {
    return looked;
  }
  const std::int64_t to = from < 0 ? -1 : log.end_at_last_line_after(from, again ? from : searched_from(followed, log, from));
  if (to < 0) {
    fail_once(services, followed, path);
    return looked;
  }
  if (again) {
    followed.replaying = true;
    followed.replay_at = 0;
  }
  const bool lines = to > from;
  ReadStatus status = lines ? log.begin_reading(from) : ReadStatus::read;
  std::vector<HostLine> batch;
  batch.reserve(kHostLinesAtOnce);
  while (lines && (status == ReadStatus::read || status == ReadStatus::more)) {
    batch.clear();
    status = log.next_lines(batch, kHostLinesAtOnce, facts);
    if (status == ReadStatus::read_failed) break;
    for (const HostLine& line : batch) take_line(followed, line, chain, last_fed, looked);
    if (status == ReadStatus::read) break;
  }
  if (status != ReadStatus::read) {
    fail_once(services, followed, path);
    return looked;
  }
  followed.offset = to;
  followed.fingerprint_known = fingerprint_bytes(log.stream(), to, followed.fingerprint) == 0;
  followed.length_seen = length;
  followed.searched_line_end = log.log_line_end();
  followed.searched_to =
      fingerprint_bytes(log.stream(), length, followed.searched_fingerprint) == 0 ? length : -1;
  followed.said = Said::nothing;
  looked.lines = lines;
  return looked;
}

}  // namespace check
