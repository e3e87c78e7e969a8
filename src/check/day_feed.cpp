#include "check/day_feed.h"

namespace check {

void feed_line(Chain& chain, const platform::Date& date, const HostLine& line) {
  const Where where{date, line.start, line.end};
  if (line.kind == LineKind::login) {
    chain.login(line.stamp, where);
  } else {
    chain.logout(line.stamp, where);
  }
}

}  // namespace check
