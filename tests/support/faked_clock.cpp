/*
 * Finds libfaketime under /usr/lib and builds the environment that loads it into a program, or an
 * empty one without the library.
 */
#include "faked_clock.h"

#include <glob.h>

std::string faketime_library() {
  glob_t found{};
  std::string library;
  if (::glob("/usr/lib/*/faketime/libfaketime.so.1", 0, nullptr, &found) == 0 && found.gl_pathc > 0) {
    // Copied into the string before globfree() releases the matches.
    library = found.gl_pathv[0];
  } else if (::glob("/usr/lib/faketime/libfaketime.so.1", 0, nullptr, &found) == 0 && found.gl_pathc > 0) {
    library = found.gl_pathv[0];
  }
  ::globfree(&found);
  return library;
}

std::vector<std::string> faked_clock_env(const std::string& when) {
  const std::string library = faketime_library();
  if (library.empty()) return {};
  return {"LD_PRELOAD=" + library, "FAKETIME=@" + when, "NO_FAKE_STAT=1", "DONT_FAKE_MONOTONIC=1"};
}
