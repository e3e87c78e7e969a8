// A host line as a look back keeps it for the walk that follows: 40 bytes
// in place of a HostLine's 56.
#ifndef VELDOR_CHECK_KEPT_LINE_H_
#define VELDOR_CHECK_KEPT_LINE_H_

#include <cstdint>
#include <cstring>

#include "check/host_lines.h"

namespace check {

struct KeptLine {
  LineKind kind;
  std::uint8_t size;
  char time[kLogStampBytes];
  std::int64_t start;
  std::int64_t end;
};

inline KeptLine kept_line(const HostLine& line) {
  KeptLine kept{line.kind, static_cast<std::uint8_t>(line.stamp.size()), {}, line.start, line.end};
  std::memcpy(kept.time, line.stamp.text(), kept.size);
  return kept;
}

inline HostLine host_line(const KeptLine& kept) {
  return {kept.kind, Stamp(kept.time, kept.size), kept.start, kept.end};
}
inline const HostLine& host_line(const HostLine& line) { return line; }

}  // namespace check

#endif  // VELDOR_CHECK_KEPT_LINE_H_
