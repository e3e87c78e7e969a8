// The day as the program puts it into its files: the month and day, as
// four digits, of the day's log name, and the whole date of a `*p` line.
// Today's by the local clock, or a day before or after.
#ifndef VELDOR_TESTS_DAY_STAMP_H_
#define VELDOR_TESTS_DAY_STAMP_H_

#include <cstdio>
#include <ctime>
#include <string>

inline struct tm local_day(int days_after_today) {
  const std::time_t when = std::time(nullptr) + static_cast<std::time_t>(days_after_today) * 24 * 60 * 60;
  struct tm local;
#if defined(_WIN32)
  localtime_s(&local, &when);
#else
  localtime_r(&when, &local);
#endif
  return local;
}

// "MMDD".
inline std::string day_stamp(int days_after_today = 0) {
  const struct tm local = local_day(days_after_today);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d%02d", local.tm_mon + 1, local.tm_mday);
  return stamp;
}

// "YYYY/MM/DD".
inline std::string date_stamp(int days_after_today = 0) {
  const struct tm local = local_day(days_after_today);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return stamp;
}

#endif  // VELDOR_TESTS_DAY_STAMP_H_
