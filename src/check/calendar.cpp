#include "check/calendar.h"

namespace check {

namespace {

// Days since 1970-01-01, and back: the usual era arithmetic, exact for
// every date of the proleptic Gregorian calendar.
long days_from_civil(long year, long month, long day) {
  year -= month <= 2 ? 1 : 0;
  // Division truncates toward zero; taking off 399 first makes it round down, so year -1 falls in
  // era -1 as year 399.
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long year_of_era = year - era * 400;
  // Days since 1 March: 1 March gives 0, 1 April (153 + 2) / 5 = 31.
  const long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

platform::Date civil_from_days(long days) {
  days += 719468;
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long day_of_era = days - era * 146097;
  // Takes out the leap days before dividing: day 1460, a 29 February, gives 1459 / 365 = 3, where
  // 1460 / 365 would give 4.
  const long year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const long shifted_month = (5 * day_of_year + 2) / 153;
  const long day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
  const long month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
  const long year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  return platform::Date{static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

}  // namespace

// Month ends need no special case: one day before 1996-03-01 is 1996-02-29.
platform::Date days_before(const platform::Date& date, int days) {
  return civil_from_days(days_from_civil(date.year, date.month, date.day) - days);
}

platform::Date days_after(const platform::Date& date, int days) { return days_before(date, -days); }

long days_between(const platform::Date& earlier, const platform::Date& later) {
  return days_from_civil(later.year, later.month, later.day) - days_from_civil(earlier.year, earlier.month, earlier.day);
}

bool same_day(const platform::Date& a, const platform::Date& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

bool read_digits(const char*& text, int most, std::int64_t& number) {
  number = 0;
  int digits = 0;
  while (*text >= '0' && *text <= '9' && digits < most) {
    number = number * 10 + (*text++ - '0');
    ++digits;
  }
  return digits > 0 && !(*text >= '0' && *text <= '9');
}

namespace {

bool read_small(const char*& text, int most, int& number) {
  std::int64_t read = 0;
  const bool ok = read_digits(text, most, read);
  number = static_cast<int>(read);
  return ok;
}

}  // namespace

bool read_date(const char*& text, platform::Date& date) {
  int year, month, day;
  if (!read_small(text, 4, year) || *text++ != '/' || !read_small(text, 2, month) || *text++ != '/' ||
      !read_small(text, 2, day)) {
    return false;
  }
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  date = platform::Date{year, month, day};
  return true;
}

}  // namespace check
