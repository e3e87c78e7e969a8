// The room for a path: the settings file's, a log's.
#ifndef VELDOR_CHECK_PATH_H_
#define VELDOR_CHECK_PATH_H_

#include <cstddef>

namespace check {

inline constexpr std::size_t kPathSize = 4096;

}  // namespace check

#endif  // VELDOR_CHECK_PATH_H_
