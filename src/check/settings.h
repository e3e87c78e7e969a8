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

#include "check/result.h"
#include "check/run.h"

namespace check {

// Reads the settings file at settings_path up to its `*z` line, sets
// recorded_stamp (the `*a` value with its LF), the parts of the log's name
// and log_path: the `*d` text, the `*h` text, date_stamp and the `*w` text.
// When a marker stands twice, the later value wins.  Also keeps what the
// file held (settings_print) and whether `*d`, `*h` or `*w` stand after
// the first `*a` (settings_after_stamp).  Prints the stage's message, and
// a diagnostic line, and returns kOpenFailed when the file cannot be
// opened, kReadFailed when it ends or fails before `*z`, kRejected when a
// value is too long for its field.  Never writes the file.
Result read_settings(Run& run);

// Writes, right after the file's first `*a` line, the closing stamp, "*b",
// the recorded stamp and "*z", each as a whole line, and syncs the file;
// the update is whole or not at all (see rewrite_at).  The file is never
// shortened: old bytes after the new `*z` line stay, where no reader looks.
//
// Writes nothing and returns kOk when the day had no logout line (the
// record stays for the next run).  Holds the file's lock while it checks
// that the file still holds what read_settings read, and writes only then.
// Prints the stage's message, and a diagnostic line, and returns
// kOpenFailed when the file cannot be opened for writing, kReadFailed when
// it cannot be read or has no `*a` line, kWriteFailed when `*d`, `*h` or
// `*w` stand after `*a` (they would be lost), when another run holds the
// file or changed it meanwhile, or when the write failed; in all these
// cases the file is left as it was.
Result update_settings(Run& run);

}  // namespace check

#endif  // VELDOR_CHECK_SETTINGS_H_
