// Today's local calendar date.
#ifndef VELDOR_PLATFORM_CLOCK_H_
#define VELDOR_PLATFORM_CLOCK_H_

namespace platform {

struct Date {
  int year;   // e.g. 2026
  int month;  // 1 to 12
  int day;    // 1 to 31
};

// A moment in local time.
struct Time {
  Date date;
  int hour;    // 0 to 23
  int minute;  // 0 to 59
  int second;  // 0 to 60
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Now, in local time.
  virtual Time now() = 0;
  // Today's date in local time.
  Date today() { return now().date; }
};

}  // namespace platform

#endif  // VELDOR_PLATFORM_CLOCK_H_
