// How far a stretch reaches, and what it keeps.
#ifndef VELDOR_CHECK_STRETCH_LIMITS_H_
#define VELDOR_CHECK_STRETCH_LIMITS_H_

#include <cstddef>

namespace check {

// The days a run looks back over for the record.
inline constexpr int kDaysBack = 31;
// The most host lines that a walk keeps of the logs it has read, 56 bytes
// each: under 1 MiB.
inline constexpr std::size_t kKeptHostLines = 16384;
// A place this many days old or more no longer serves.
inline constexpr int kPlaceDays = 365;

}  // namespace check

#endif  // VELDOR_CHECK_STRETCH_LIMITS_H_
