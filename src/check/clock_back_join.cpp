#include "check/clock_back_join.h"

#include "check/calendar.h"

namespace check {

Join find_join(const std::vector<JoinableLog>& logs, const Stamp& expected) {
  if (expected.empty()) return {};
  for (std::size_t n = 0; n < logs.size(); ++n) {
    if (logs[n].joined) continue;
    for (const HostLine& line : logs[n].lines) {
      if (line.kind == LineKind::login && line.stamp == expected) return Join{true, n, line.start};
    }
  }
  return {};
}

Join find_login_before(const std::vector<JoinableLog>& logs, const Stamp& expected, const Stamp& logout) {
  if (logout.empty()) return {};
  return find_login_after(logs, expected, &logout);
}

Join find_login_after(const std::vector<JoinableLog>& logs, const Stamp& expected, const Stamp* logout) {
  if (expected.empty()) return {};
  Join found;
  const Stamp* earliest = nullptr;
  for (std::size_t n = 0; n < logs.size(); ++n) {
    if (logs[n].joined) continue;
    for (const HostLine& line : logs[n].lines) {
      if (line.kind != LineKind::login || compare(line.stamp, expected) <= 0) continue;
      if (logout != nullptr && compare(line.stamp, *logout) > 0) continue;
      if (earliest == nullptr || compare(line.stamp, *earliest) < 0) {
        earliest = &line.stamp;
        found = Join{true, n, line.start};
      }
    }
  }
  return found;
}

Join find_continuation(const std::vector<JoinableLog>& logs, const platform::Date& day, const Stamp& open_login) {
  for (std::size_t n = 0; n < logs.size(); ++n) {
    if (logs[n].joined || days_between(day, logs[n].date) != 1) continue;
    for (const HostLine& line : logs[n].lines) {
      if (compare(line.stamp, open_login) < 0) continue;  // the day's sessions before the clock went back
      if (line.kind == LineKind::logout) return Join{true, n, line.start};
      break;
    }
  }
  return {};
}

}  // namespace check
