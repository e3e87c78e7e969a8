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

// What the look back found.
struct LookedBack {
  Result result = Result::ok;  // a log could not be opened or read (Walk::failure)
  Start start{};
  // The stretch holds no log before today's, which the look back read into
  // the chains on the way: the stretch is read.
  bool chained = false;
};

// Looks back from today for the log that the stretch begins with.
// Today's log is read into `chains` on the way, its lines from
// `today_counts_from` on (PlannedLog::counts_from).
LookedBack look_back_for_record(Walk& walk, const platform::Date& today, std::int64_t today_counts_from,
                                Chains& chains);

}  // namespace check

#endif  // VELDOR_CHECK_LOOK_BACK_H_
