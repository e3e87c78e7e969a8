// One log that a watch follows: the log of one day, read on as a terminal
// program writes it, one whole line at a time.
//
// Each look opens the log by its name, so that a log replaced under the
// same name is the one read, and the trust rule (trust.h) applies at every
// open.  A log that is missing, that others could have written, or that
// cannot be read, is waited for, and each of those said once, until the
// log can be read again.  Where the log no longer holds the bytes
// read so far (replaced, cut short; the fingerprint of place.h tells), it
// is said so and read again from its start: the lines equal in kind and
// time, and in order, to those read before are passed over, at this look
// and the next ones, and from the first line that differs every line is
// checked.  A line is read once its line end has arrived.
#ifndef VELDOR_CHECK_FOLLOWED_LOG_H_
#define VELDOR_CHECK_FOLLOWED_LOG_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "check/chain.h"
#include "check/host_lines.h"
#include "check/services.h"
#include "check/settings.h"
#include "platform/clock.h"

namespace check {

// What a watch said last of a log that it could not read.
enum class Said : std::uint8_t { nothing, missing, failed, distrusted };

// A line of a log as a watch knows it, to tell it again after a rewrite.
struct SeenLine {
  LineKind kind;
  Stamp stamp;
  friend bool operator==(const SeenLine&, const SeenLine&) = default;
};

// The most lines of a log that a watch knows: 40 bytes each.  After a
// rewrite, the lines past them are checked again.
inline constexpr std::size_t kSeenLines = 16384;

struct FollowedLog {
  platform::Date date{};
  std::int64_t offset = 0;    // the next line to read begins here
  bool opened = false;        // looked at since the watch began
  bool pass_over = false;     // at the first look, the text already there is old
  bool awaited = false;       // a missing log is said once (today's)
  Said said = Said::nothing;  // until the log can be read again
  bool fingerprint_known = false;  // `fingerprint` is of the bytes before `offset`
  std::uint64_t fingerprint = 0;
  std::int64_t length_seen = -1;  // at the last look
  // The host lines read so far, in the log's order, at most kSeenLines.
  // After a rewrite the log's lines are compared with them from
  // `replay_at` on, while `replaying`.
  std::vector<SeenLine> seen;
  bool replaying = false;
  std::size_t replay_at = 0;
};

// Adds `lines` to what the watch knows of `log`.
void add_seen(FollowedLog& log, const std::vector<HostLine>& lines);

// A log whose text is already there at the first look is read from its
// last line end on when `log.pass_over` is set or the log was last changed
// before its day (an older year's log of the date); else from
// `log.offset`.
//
// Looks at the log: feeds `chain` the host's lines whose line end has come
// since the last look, but for those passed over after a rewrite, and
// moves `log.offset` past them.  Does nothing
// more when the log still holds the bytes read so far and its length is
// what it was at the last look.  Returns true
// when lines were read.  Notes on standard error, once until the log can
// be read again, a missing log that is awaited, an untrusted one and one
// that cannot be read.
bool follow_log(Services& services, const Settings& settings, FollowedLog& log, Chain& chain);

}  // namespace check

#endif  // VELDOR_CHECK_FOLLOWED_LOG_H_
