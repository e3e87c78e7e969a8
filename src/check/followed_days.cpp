#include "check/followed_days.h"

#include <algorithm>

#include "check/calendar.h"

namespace check {

FollowedLog* FollowedDays::find(const platform::Date& date) {
  return const_cast<FollowedLog*>(static_cast<const FollowedDays&>(*this).find(date));
}

const FollowedLog* FollowedDays::find(const platform::Date& date) const {
  for (const FollowedLog& log : logs_) {
    if (same_day(log.date, date)) return &log;
  }
  return nullptr;
}

FollowedLog& FollowedDays::keep(const FollowedLog& log) {
  FollowedLog* known = find(log.date);
  if (known != nullptr) {
    *known = log;
    return *known;
  }
  logs_.push_back(log);
  return logs_.back();
}

void FollowedDays::forget_far_from(const platform::Date& today) {
  const auto far = [&](const FollowedLog& log) {
    const long days = days_between(log.date, today);
    return days > kDaysFollowed || days < -kDaysFollowed;
  };
  logs_.erase(std::remove_if(logs_.begin(), logs_.end(), far), logs_.end());
}

}  // namespace check
