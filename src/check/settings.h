// The settings file VELDOR.DEF: marker lines, each followed by its value line.
//
//   *d  directory of the log file, with its trailing separator
//   *h  head of the log file's name
//   *w  tail of the log file's name (the dot and the extension)
//   *a  the logout stamp that the previous run recorded
//   *b  the stamp recorded before that one (history, never read)
//   *z  end of the settings; nothing after it is read
//
// A marker is a line whose first byte is '*' and whose second is one of
// those lower-case letters; the rest of the line does not count.  Any
// other line is ignored.
#ifndef VELDOR_CHECK_SETTINGS_H_
#define VELDOR_CHECK_SETTINGS_H_

#include "check/run_state.h"

namespace check {

// Reads the settings file at settings_path up to its `*z` line, sets
// recorded_stamp (the `*a` value with its LF) and composes log_path from
// the `*d` text, the `*h` text, date_stamp and the `*w` text.  When a
// marker stands twice, the later value wins.  Prints the stage's message
// and returns kOpenFailed when the file cannot be opened, kReadFailed when
// it ends or fails before `*z`, and kReadFailed when a value or the
// composed name is too long for its field.  Never writes the file.
Result read_settings(Run& run);

// Writes, right after the file's first `*a` line, the closing stamp, "*b",
// the recorded stamp and "*z", each as a whole line.  The file is
// rewritten in place and never shortened: old bytes after the new `*z`
// line stay, where no reader looks.  Prints the stage's message and returns
// kOpenFailed when the file cannot be opened for writing, kReadFailed when
// it has no `*a` line (then it is left as it was), kWriteFailed when a write
// or the close failed.
Result update_settings(Run& run);

}  // namespace check

#endif  // VELDOR_CHECK_SETTINGS_H_
