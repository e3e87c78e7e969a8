// What a watch knows of the logs it has read, each by the day its name
// stands for, so that a log it comes back to, whatever the clock did
// meanwhile, goes on from where it was read to.
//
// Bounded: a log whose day lies more than kDaysFollowed days before or
// after the clock's day is forgotten.  A log forgotten and reached again is
// one the watch does not know (watch.h tells how it is read then).
#ifndef VELDOR_CHECK_FOLLOWED_DAYS_H_
#define VELDOR_CHECK_FOLLOWED_DAYS_H_

#include <vector>

#include "check/followed_log.h"
#include "check/stretch_limits.h"
#include "platform/clock.h"

namespace check {

// The days either side of the clock's whose logs a watch keeps: the days
// that a run looks back over.
inline constexpr int kDaysFollowed = kDaysBack;

class FollowedDays {
 public:
  // The log of `date`, or nullptr where none is kept.  Valid until the
  // next keep() or forget_far_from().
  FollowedLog* find(const platform::Date& date);
  const FollowedLog* find(const platform::Date& date) const;
  // Keeps `log`, in place of the one of its day where there is one.
  FollowedLog& keep(const FollowedLog& log);
  // Forgets the logs of the days more than kDaysFollowed from `today`.
  void forget_far_from(const platform::Date& today);

  std::vector<FollowedLog>& logs() { return logs_; }
  const std::vector<FollowedLog>& logs() const { return logs_; }

 private:
  std::vector<FollowedLog> logs_;
};

}  // namespace check

#endif  // VELDOR_CHECK_FOLLOWED_DAYS_H_
