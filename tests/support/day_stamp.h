// The month and day, as four digits, that the program puts into the
// day's log name: today's by the local clock, or a later day's.
#ifndef VELDOR_TESTS_DAY_STAMP_H_
#define VELDOR_TESTS_DAY_STAMP_H_

#include <cstdio>
#include <ctime>
#include <string>

inline std::string day_stamp(int days_after_today = 0) {
  const std::time_t when = std::time(nullptr) + static_cast<std::time_t>(days_after_today) * 24 * 60 * 60;
  struct tm local;
#if defined(_WIN32)
  localtime_s(&local, &when);
#else
  localtime_r(&when, &local);
#endif
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d%02d", local.tm_mon + 1, local.tm_mday);
  return stamp;
}

#endif  // VELDOR_TESTS_DAY_STAMP_H_
