// Dates of the days before today, for the logs of days on which the check
// did not run.  The proleptic Gregorian calendar; no time zones (the clock
// gives today's local date).
#ifndef VELDOR_CHECK_CALENDAR_H_
#define VELDOR_CHECK_CALENDAR_H_

#include "platform/clock.h"

namespace check {

// The date `days` days before `date` (days >= 0).
platform::Date days_before(const platform::Date& date, int days);

}  // namespace check

#endif  // VELDOR_CHECK_CALENDAR_H_
