// The search for a log written while the clock stood back.  The logs are
// named by the PC's clock, the host's times are right: a session written
// while the clock stood days back went into an earlier day's log, which
// a stretch from the last run's place does not read.  Each login line
// repeats the logout before it, so the log that holds a login line whose
// time equals the logout the chain expects holds the session that came
// next: it joins the stretch from that line on.
#ifndef VELDOR_CHECK_CLOCK_BACK_JOIN_H_
#define VELDOR_CHECK_CLOCK_BACK_JOIN_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "check/host_lines.h"
#include "check/stamp.h"
#include "platform/clock.h"

namespace check {

// A log the search may join: one named for a day before the place's, not
// in the stretch, trusted and not an older year's; its host lines.
struct JoinableLog {
  platform::Date date{};
  std::vector<HostLine> lines;
  bool joined = false;  // joined once already: not again
};

// Where the stretch goes on: log `log` of the joinable ones, from the
// login line at byte `start`.
struct Join {
  bool found = false;
  std::size_t log = 0;
  std::int64_t start = 0;
};

// The first of `logs`, in their order, not joined yet, that holds a login
// line whose time equals `expected`, and that line's first byte.  None
// where `expected` is empty.
Join find_join(const std::vector<JoinableLog>& logs, const Stamp& expected);

// Where the stretch begins with a logout line at `logout` (or a login
// that shows that later time), the login of the first session since, where
// a log that the search may join holds it: the login line, not in a log
// joined yet, whose time sorts after `expected` and not after `logout`,
// the earliest of them (another user's logout shows at it).  None where
// `expected` or `logout` is empty.
Join find_login_before(const std::vector<JoinableLog>& logs, const Stamp& expected, const Stamp& logout);

// The same with no bound where `logout` is null: where the stretch holds
// no line at all, the earliest login after `expected` in a log that the
// search may join shows the first session since, written while the clock
// stood back, and the logout before it.
Join find_login_after(const std::vector<JoinableLog>& logs, const Stamp& expected, const Stamp* logout);

// Where a joined log, that of `day`, ended inside a session (its login
// at `open_login`): a terminal program that names its logs by each line's
// day put the session's logout line into the next day's log.  That log,
// where it is one of `logs`, not joined yet, and its first host line that
// does not sort before the login is a logout, goes on from that line (the
// lines before it are the sessions of the day it stood for before the
// clock went back).
Join find_continuation(const std::vector<JoinableLog>& logs, const platform::Date& day, const Stamp& open_login);

}  // namespace check

#endif  // VELDOR_CHECK_CLOCK_BACK_JOIN_H_
