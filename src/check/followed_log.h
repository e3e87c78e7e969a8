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
#include <optional>
#include <vector>

#include "check/chain.h"
#include "check/host_lines.h"
#include "check/services.h"
#include "check/settings.h"
#include "platform/clock.h"

namespace check {

// What a watch said last of a log that it could not read.
enum class Said : std::uint8_t { nothing, missing, failed, distrusted };

// The most lines of a log that a watch knows, 56 bytes each.  After a
// rewrite, the lines past them are checked again.
inline constexpr std::size_t kSeenLines = 16384;

struct FollowedLog {
  platform::Date date{};
  std::int64_t offset = 0;    // the next line to read begins here
  bool opened = false;        // looked at since the watch began
  bool pass_over = false;     // at the first look, the text already there is old
  // The log was reached as the clock stepped: its lines that sort before
  // the logout the chain expects are old, passed over without a notice,
  // until the first that does not, from which every line is checked.
  bool old_until_expected = false;
  bool awaited = false;       // a missing log is said once (today's)
  Said said = Said::nothing;  // until the log can be read again
  bool fingerprint_known = false;  // `fingerprint` is of the bytes before `offset`
  std::uint64_t fingerprint = 0;
  std::int64_t length_seen = -1;  // at the last look
  // No line end stands in the bytes [offset, searched_to): a line that
  // grows without its line end is read once, not at every look.  Believed
  // while the log's bytes before it print as `searched_fingerprint` and its
  // line end is still `searched_line_end`; else the log was cut or
  // replaced, and it is searched again from `offset`.
  std::int64_t searched_to = -1;
  std::uint64_t searched_fingerprint = 0;
  int searched_line_end = -1;
  // The host lines read so far, in the log's order, at most kSeenLines;
  // the chain took those from `unfed` on (the first ones are old, or
  // before the place that a run left).  After a rewrite the log's lines
  // are compared with them from `replay_at` on, while `replaying`.
  std::vector<HostLine> seen;
  std::size_t unfed = 0;
  bool replaying = false;
  std::size_t replay_at = 0;
  // The chain as it stood before the log's first line that it took, where
  // the watch knows it: a line of a rewrite that differs, after some that
  // the chain took, is checked against the chain as it stood at that line.
  std::optional<Chain> before;
};

// What a look at a log did.
struct FollowedLook {
  bool lines = false;  // lines were read
  bool fed = false;    // the chain took some of them
  // Where the chain was taken back to the first line of a rewrite that
  // differs: its warning and doubtful links then; else -1.
  int links_then = -1;
};

// What the watch knows of `log` once a walk over the stretch has read
// `lines` of it, the first `unfed` of them not taken by the chain, which
// stood as `before` ahead of the others (nullptr: not known).
void know_lines(FollowedLog& log, const std::vector<HostLine>& lines, std::size_t unfed, const Chain* before);

// A log whose text is already there at the first look is read from its
// last line end on when `log.pass_over` is set or the log was last changed
// before its day (an older year's log of the date), but for one reached as
// the clock stepped (`log.old_until_expected`), which is read from its
// start; else from `log.offset`.
//
// Looks at the log: feeds `chain` the host's lines whose line end has come
// since the last look, but for those passed over after a rewrite and the
// old ones of a log reached as the clock stepped, and
// moves `log.offset` past them.  `last_fed`: the chain's last line came
// from this log, so that a rewrite's line that differs may take the chain
// back to where it stood at that line.  Does nothing
// more when the log still holds the bytes read so far, its length is what
// it was at the last look, and no line after them waits for its end.  Notes on standard error, once until the log can
// be read again, a missing log that is awaited, an untrusted one and one
// that cannot be read.
FollowedLook follow_log(Services& services, const Settings& settings, FollowedLog& log, Chain& chain, bool last_fed);

}  // namespace check

#endif  // VELDOR_CHECK_FOLLOWED_LOG_H_
