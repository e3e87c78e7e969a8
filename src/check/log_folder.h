// The folder of the logs as the user meant it, settled once the settings
// are read and before any log is looked for.
#ifndef VELDOR_CHECK_LOG_FOLDER_H_
#define VELDOR_CHECK_LOG_FOLDER_H_

#include "check/settings.h"
#include "check/settings_location.h"
#include "platform/clock.h"

namespace check {

// Looks at `settings.log_directory` (`*d`) beside today's log:
//  - a `*d` without its trailing separator that names a folder, where the
//    log of `today` glued to it is missing, becomes that folder (a
//    separator is added), with a note; a glued name that exists keeps its
//    meaning;
//  - in settings from the configuration folder, a relative `*d` (or none)
//    gets a note naming the folder it comes to: it counts from the current
//    folder, not from VELDOR.DEF's;
//  - a log folder that does not exist gets a note naming it.
// Reads no log and fails nothing: a log that is not there fails later, as
// before.
void settle_log_folder(Services& services, const SettingsLocation& location, const platform::Date& today,
                       Settings& settings);

}  // namespace check

#endif  // VELDOR_CHECK_LOG_FOLDER_H_
