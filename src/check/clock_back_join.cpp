#include "check/clock_back_join.h"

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

}  // namespace check
