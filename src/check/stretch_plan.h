// The plan of a stretch: the logs a run reads, in date order, and where
// each begins.  A run plans it from VELDOR.DEF's place where that serves,
// else by looking back for the record (stretch.h); a test may build one by
// hand.
#ifndef VELDOR_CHECK_STRETCH_PLAN_H_
#define VELDOR_CHECK_STRETCH_PLAN_H_

#include <cstdint>
#include <vector>

#include "platform/clock.h"

namespace check {

// One log to read.
struct PlannedLog {
  platform::Date date{};
  std::int64_t from = 0;  // its reading begins here: the last run's place, or 0
  // The chain takes its lines from here on, or from a line equal to the
  // record where that comes first: the place, in the log of a place kept
  // while the clock stood back; else 0.
  std::int64_t counts_from = 0;
  // The log of today, named by a clock that stands before the last run's
  // place: the chain takes its lines from the first whose time does not
  // sort before the logout it expects as it comes to the log; the lines
  // before were checked by the runs before.
  bool from_expected = false;
};

struct StretchPlan {
  platform::Date start{};  // the day whose log the stretch begins with
  // It begins at the last run's place, which serves.  Where the place is
  // dated after today (the clock went back since that run), the stretch
  // is the place's log from it, the logs of the days after the place's up
  // to kDaysBack days that are there, and today's log (from_expected).
  bool at_place = false;
  // No log holds the record, and logs of days before yesterday are there
  // (or the last run's place is a year old): the chain's first line
  // cannot be joined to the record.
  bool record_unjoined = false;
  // The first log holds the record (the look back found it there): the
  // stretch is read a second time from that line on, and a warning of
  // either reading warns.
  bool from_record = false;
  // The last run's place stays unless this run's lies after it (the clock
  // went back since that run).
  bool place_kept = false;
  // The clock stands more than kDaysBack days before the last run's place
  // (clock_check.h): no log is read, nothing is recorded, and the verdict
  // is the doubtful mark.
  bool clock_behind = false;
  // The logs still to read, in date order; where the look back read the
  // whole stretch (today's log alone), none.
  std::vector<PlannedLog> logs;
};

}  // namespace check

#endif  // VELDOR_CHECK_STRETCH_PLAN_H_
