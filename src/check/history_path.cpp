#include "check/history_path.h"

#include <cstdio>
#include <cstring>

namespace check {

bool history_path(platform::FileSystem& files, const Settings& settings, const char* directory, char* path) {
  char absolute[kPathSize];
  const bool relative = files.make_absolute(settings.history, absolute, sizeof absolute) != 0 ||
                        std::strcmp(absolute, settings.history) != 0;
  const int n = std::snprintf(path, kPathSize, "%s%s", relative && directory != nullptr ? directory : "",
                              settings.history);
  return n > 0 && static_cast<std::size_t>(n) < kPathSize;
}

}  // namespace check
