// Where the history of verdicts stands: the settings' `*l` as it stands
// when absolute, else in VELDOR.DEF's folder.
#ifndef VELDOR_CHECK_HISTORY_PATH_H_
#define VELDOR_CHECK_HISTORY_PATH_H_

#include "check/settings.h"
#include "platform/file_system.h"

namespace check {

// Writes the path into `path` (kPathSize bytes); `directory` is VELDOR.DEF's
// folder as the command line gave it (nullptr: the current one).  Returns
// false when it does not fit.
bool history_path(platform::FileSystem& files, const Settings& settings, const char* directory, char* path);

}  // namespace check

#endif  // VELDOR_CHECK_HISTORY_PATH_H_
