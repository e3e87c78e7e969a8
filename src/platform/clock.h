// Today's local calendar date.
#ifndef VELDOR_PLATFORM_CLOCK_H_
#define VELDOR_PLATFORM_CLOCK_H_

namespace platform {

struct Date {
  int year;   // e.g. 2026
  int month;  // 1 to 12
  int day;    // 1 to 31
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Today's date in local time.
  virtual Date today() = 0;
};

}  // namespace platform

#endif  // VELDOR_PLATFORM_CLOCK_H_
