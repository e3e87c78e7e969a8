// Dates of the days before today, for the logs of days on which the check
// did not run.  The proleptic Gregorian calendar; no time zones (the clock
// gives today's local date).
#ifndef VELDOR_CHECK_CALENDAR_H_
#define VELDOR_CHECK_CALENDAR_H_

#include <cstdint>

#include "platform/clock.h"

namespace check {

// The date `days` days before `date` (days >= 0).
platform::Date days_before(const platform::Date& date, int days);
// The date `days` days after `date` (days >= 0).
platform::Date days_after(const platform::Date& date, int days);
// How many days `later` comes after `earlier` (negative when before).
long days_between(const platform::Date& earlier, const platform::Date& later);
// Whether the two are the same day.
bool same_day(const platform::Date& a, const platform::Date& b);

// Reads a date written "YYYY/MM/DD" (1 to 4 digits of year, 1 or 2 of
// month and day) at `text`, and moves `text` past it.  Returns false for
// anything else, or a month or day out of its range.
bool read_date(const char*& text, platform::Date& date);

// The digits at `text` as a number, at least one and at most `most`, with
// no digit after them; `text` moves past them.
bool read_digits(const char*& text, int most, std::int64_t& number);

}  // namespace check

#endif  // VELDOR_CHECK_CALENDAR_H_
