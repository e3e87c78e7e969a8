// Where a run finds VELDOR.DEF: in the folder that the command line names,
// else in the current folder, else in the user's configuration folder.
#ifndef VELDOR_CHECK_SETTINGS_LOCATION_H_
#define VELDOR_CHECK_SETTINGS_LOCATION_H_

#include "check/failure.h"
#include "check/path.h"
#include "platform/file_system.h"

namespace check {

struct SettingsLocation {
  char path[kPathSize];    // VELDOR.DEF's path
  char folder[kPathSize];  // its folder, as `path` begins with it; "" for the current one
  bool configured;         // found in the configuration folder
};

// What the settings are looked for: a run, a dry run and a watch draw the
// screen; the history prints a table, where no screen message belongs.
enum class SettingsUse { run, dry_run, watch, history };

// Finds VELDOR.DEF for `argument`, the folder that the command line names
// (nullptr: none):
//  - an argument is glued to "VELDOR.DEF" as it stands; where that names
//    nothing but the argument joined to it with a separator names a file,
//    the argument is taken as that folder, with a note;
//  - without one, VELDOR.DEF of the current folder, or where there is none
//    that of the configuration folder (configuration_folder), with a note
//    for a dry run and a watch.
// Fails with the screen's message when the argument is too long for a path
// (Result::rejected), or when neither VELDOR.DEF exists (Result::open_failed; the line on
// standard error names both, and for the history it comes alone).
Result locate_settings(Services& services, const char* argument, SettingsUse use, SettingsLocation& found);

// Something stands at `path`: a file, or whatever else a run would fail
// on with its own reason (a folder, a link that leads nowhere, a file it
// may not read).  Looked at without opening it where the system can tell
// so, so that a file's opens stay those of the steps that read it.
bool path_stands(platform::FileSystem& files, const char* path);

// The folder where the user keeps veldor's settings, with its separator:
// "veldor/" in $XDG_CONFIG_HOME where that is an absolute path, else in
// $HOME/.config, HOME taken from the password database where it is unset
// or empty.  Returns false, with `out` empty, where the system tells
// neither (Windows) or the path does not fit in kPathSize bytes.
bool configuration_folder(const platform::FileSystem& files, char* out);

}  // namespace check

#endif  // VELDOR_CHECK_SETTINGS_LOCATION_H_
