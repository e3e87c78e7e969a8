// Whether the place that VELDOR.DEF holds still serves the next run: a
// place that names the log of its date, not a year or more old nor dated
// more than a month in the future, whose log is at least that long, still holds the same
// bytes before it (place.h), and has the recorded logout's line end there.
// A place dated in the future (a month at most: the clock went back since
// the last run) serves all the same, and stays until a run records one
// after it, also where it does not serve; so does a place that does not follow the record (the clock
// went back, or *a was changed), whose log is read on from it.
#ifndef VELDOR_CHECK_PLACE_CHECK_H_
#define VELDOR_CHECK_PLACE_CHECK_H_

#include "check/host_lines.h"
#include "check/passed_over.h"
#include "check/services.h"
#include "check/settings.h"
#include "platform/clock.h"

namespace check {

// What became of the last run's place.
struct PlaceJudged {
  bool serves = false;
  bool kept = false;     // it stays unless this run's place lies after it
  bool read_on = false;  // it does not follow the record: its log is read on from it
  bool ahead = false;    // it serves, and is dated after today
};

// Judges the place of `settings`, and notes why it does not serve.  Where
// it serves, its log stays open in `log`, with `facts`, for its reading.
PlaceJudged judge_place(Services& services, const Settings& settings, const platform::Date& today,
                        PassedOver& passed_over, HostLog& log, LogFacts& facts);

}  // namespace check

#endif  // VELDOR_CHECK_PLACE_CHECK_H_
