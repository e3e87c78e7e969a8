// The scan of the day's log for the host's two logout lines:
//
//   "前回LOG OUT " + time           the host's report, at login, of the
//                                   ID's previous logout  -> host_stamp
//   "        LOG OUT －－－ " + time  the host's line at logout -> closing_stamp
//
// A prefix counts only at the very start of a line.
#ifndef VELDOR_CHECK_LOG_SCAN_H_
#define VELDOR_CHECK_LOG_SCAN_H_

#include "check/run_state.h"

namespace check {

// Reads the log at log_path twice, once for each prefix, and keeps in
// host_stamp and closing_stamp the text after the prefix of the last
// matching line of each kind: the rest of the line with its LF, or its
// first 22 bytes when it is longer.  A stamp stays empty when no line
// matched.  A line longer than 89 bytes is tested in pieces.  Prints the
// stage's message and returns kOpenFailed when either open fails and
// kReadFailed when a read fails.
Result scan_log(Run& run);

}  // namespace check

#endif  // VELDOR_CHECK_LOG_SCAN_H_
