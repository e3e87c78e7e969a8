// Whether the clock stands so far behind the last run's place that its
// day cannot be believed: more than kDaysBack days before the place's day
// (a battery that lost the date).  Then no log is read by the clock's
// names and nothing is recorded: the person is told to set the clock.
#ifndef VELDOR_CHECK_CLOCK_CHECK_H_
#define VELDOR_CHECK_CLOCK_CHECK_H_

#include <cstddef>

#include "check/place.h"
#include "platform/clock.h"

namespace check {

// The place is set and dated more than kDaysBack days after `today`.
bool clock_far_behind(const Place& place, const platform::Date& today);

// What the person is told then: "the clock stands at 2000/01/01, before
// the last run's place (2026/12/20): set the clock".
void describe_clock_behind(const Place& place, const platform::Date& today, char* out, std::size_t size);

}  // namespace check

#endif  // VELDOR_CHECK_CLOCK_CHECK_H_
