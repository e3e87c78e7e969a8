#include "check/clock_check.h"

#include <cstdio>

#include "check/calendar.h"
#include "check/stretch_limits.h"

namespace check {

bool clock_far_behind(const Place& place, const platform::Date& today) {
  return place.set && days_between(today, place.date) > kDaysBack;
}

void describe_clock_behind(const Place& place, const platform::Date& today, char* out, std::size_t size) {
  std::snprintf(out, size,
                "the clock stands at %04d/%02d/%02d, before the last run's place (%04d/%02d/%02d): set the clock",
                today.year, today.month, today.day, place.date.year, place.date.month, place.date.day);
}

}  // namespace check
