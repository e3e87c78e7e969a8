// Logs written while the clock stood back, joined to a stretch from the
// last run's place by the host's own times (clock_back_join.h): where the
// stretch's first login would warn, or the clock's day is before the
// place's, or the first link would be doubtful for want of a login (the
// stretch begins with a logout line, or holds no login: a session begun
// before a time sync set the clock back past midnight), the logs named for the kDaysBack days before the place's day
// (trusted, not an older year's, not in the stretch, each read once) are
// searched for a login line that shows the logout the chain expects; the
// first that holds one is read into the chain from that line on, with a
// note, and the search goes on from the logout at its end, kDaysBack
// times at most.  It only adds sessions: where no log holds such a line,
// the chain goes on as it stood, and a warning found stands.  Where the
// stretch begins with a logout line, or a login that would warn, the
// first session since, whose login shows another user's logout, is joined
// too, and warns.
#ifndef VELDOR_CHECK_JOINED_LOGS_H_
#define VELDOR_CHECK_JOINED_LOGS_H_

#include <vector>

#include "check/chain.h"
#include "check/day_feed.h"
#include "check/failure.h"
#include "check/host_lines.h"
#include "check/stretch_plan.h"
#include "check/stretch_walk.h"

namespace check {

// The look as a walk over `plan` begins it: pending in a run's stretch
// from a place (a watch reads on as it does).
ClockBackJoins joins_for(const Walk& walk, const StretchPlan& plan);

// Feeds `lines`, the next of a log's, on, and looks for the joins before
// the first login, or logout line with no login before it, that the chain
// takes while the look is pending.
Result feed_joining(Walk& walk, const StretchPlan& plan, DayFeed& day, const std::vector<HostLine>& lines);

// The look where it is still pending at the stretch's end (no login came).
Result join_at_end(Walk& walk, const StretchPlan& plan, Chain& chain);

}  // namespace check

#endif  // VELDOR_CHECK_JOINED_LOGS_H_
