// What every stage of the check returns.  Callers test only the sign.
#ifndef VELDOR_CHECK_RESULT_H_
#define VELDOR_CHECK_RESULT_H_

#include <cstdint>

namespace check {

using Result = std::int16_t;
inline constexpr Result kOk = 0;
inline constexpr Result kReadFailed = -1;  // a read failed, or a file ended too soon
inline constexpr Result kRejected = -1;    // a value out of its bounds: too long, off the screen
inline constexpr Result kOpenFailed = -2;
inline constexpr Result kWriteFailed = -3;

}  // namespace check

#endif  // VELDOR_CHECK_RESULT_H_
