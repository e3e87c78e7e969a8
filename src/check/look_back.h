// The look back for the record: where VELDOR.DEF's place does not serve,
// a run looks back from today, over kDaysBack days, for the newest log
// holding a line equal to the record, and the stretch begins at that log's
// start; with none (or no record yet), it is yesterday's log and today's.
// Each log it reads is kept (Walk::kept, as far as the room allows), so
// that the judgement takes it from there and does not read it again.
#ifndef VELDOR_CHECK_LOOK_BACK_H_
#define VELDOR_CHECK_LOOK_BACK_H_

#include <cstdint>

#include "check/chain.h"
#include "check/failure.h"
#include "check/stretch_walk.h"
#include "platform/clock.h"

namespace check {

// Where the stretch begins.
struct Start {
  platform::Date date;
  std::int64_t offset;
  bool joined;  // at the last run's place, or at a log that holds the record
  bool gap;     // not joined, and logs of days before yesterday are there
};

// Looks back from today for the log that the stretch begins with.
// Today's log is read into `chains` on the way, its lines from
// `today_counts_from` on (PlannedLog::counts_from):
// where the stretch holds no other log before it, `chained` tells that the
// stretch is read.
Result look_back_for_record(Walk& walk, const platform::Date& today, std::int64_t today_counts_from, Chains& chains,
                            Start& start, bool& chained);

}  // namespace check

#endif  // VELDOR_CHECK_LOOK_BACK_H_
